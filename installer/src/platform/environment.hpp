#pragma once
// The process environment, as UTF-8 text on both targets.

#include <optional>
#include <string>
#include <string_view>

namespace vantorin::platform {

// The variable's value, or nothing when it is not set (a set but empty variable gives "").
std::optional<std::string> get_env(std::string_view name);
void set_env(std::string_view name, std::string_view value);
void unset_env(std::string_view name);

}  // namespace vantorin::platform
