#pragma once
// The log lines a memory application received, for asserting what a run wrote to the page's log.

#include "shell/shell.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace vantorin::testing {

struct LoggedLine {
  std::string step;
  std::string stream;
  std::string line;
  bool operator==(const LoggedLine&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LoggedLine& logged);

// Every "setup://log" event, in the order sent.
std::vector<LoggedLine> logged_lines(const shell::AppHandle& app);
// The lines of one stream only, in the order sent.
std::vector<std::string> logged_lines(const shell::AppHandle& app, std::string_view stream);

}  // namespace vantorin::testing
