#pragma once
// Running the system's curl hidden, with its output captured.

#include "update/child_run.hpp"

namespace vantorin::update {

// curl found among the system's programs; an error of the not-found kind when there is none, or
// the system's error when it cannot be started.
Result<CapturedRun> run_curl(const std::vector<std::string>& arguments);

}  // namespace vantorin::update
