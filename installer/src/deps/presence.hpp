#pragma once
// What an installation row shows for a tool already present: its version line, else its name.

#include <optional>
#include <string>
#include <string_view>

namespace vantorin::deps {

// For "git", "node" or "gh" on PATH; none when it is not found.
std::optional<std::string> tool_presence(std::string_view name);
std::optional<std::string> claude_presence();

}  // namespace vantorin::deps
