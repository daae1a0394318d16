#pragma once
// What an installation row shows for a tool already present: its version line, else its name.

#include "deps/dep_status.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace vantorin::deps {

// The row's tool looked up once (dep_status); none when it is not found.
std::optional<std::string> presence(const Prerequisite& row);

// The presence of the row whose tool runs by `name` ("git", "node", "gh"); none when it is not
// found or no row runs by that name.
std::optional<std::string> tool_presence(std::string_view name);
std::optional<std::string> claude_presence();

}  // namespace vantorin::deps
