#pragma once
// The step events a memory application received, for asserting which steps a run reported.

#include "shell/shell.hpp"

#include <string>
#include <vector>

namespace vantorin::testing {

// "id status detail" of every "setup://step" event, in the order sent; the detail left out when
// null.
std::vector<std::string> rows(const shell::AppHandle& app);

}  // namespace vantorin::testing
