#pragma once
// The two ways the self-update starts programs: curl hidden with its output captured, and the new
// setup program in a normal window.

#include "support/error.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vantorin::update {

struct CapturedRun {
  std::uint32_t exit_code = 0;
  std::string out;  // standard output, bytes as written
  std::string err;  // standard error, bytes as written
};

// Runs `program` hidden (no console window) with standard input the null device and both outputs
// captured, and waits for it to end. An error only when it cannot be started.
Result<CapturedRun> run_captured(const std::filesystem::path& program,
                                 const std::vector<std::string>& arguments);

// Starts `program` with no arguments, in a normal window, with this process's working folder and
// environment; does not wait and keeps no handle.
Result<void> start_program(const std::filesystem::path& program);

}  // namespace vantorin::update
