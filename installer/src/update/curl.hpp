#pragma once
// Running the system's curl hidden (standard input the null device), with both outputs captured.

#include "platform/child_process.hpp"

namespace vantorin::update {

// curl found among the system's programs; an error of the not-found kind when there is none, or
// the system's error when it cannot be started.
Result<platform::CapturedOutput> run_curl(const std::vector<std::string>& arguments);

}  // namespace vantorin::update
