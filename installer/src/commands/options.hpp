#pragma once
// The two argument records that the page sends, and how their JSON forms are read.

#include <nlohmann/json.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace vantorin::commands {

struct InstallOptions {
  std::string install_dir;  // as the user typed it, blanks included
  bool desktop_shortcut = false;
  bool add_to_path = false;
  bool kill_running = false;
  bool install_node = false;
  bool install_gh = false;
};

struct UninstallOptions {
  bool remove_user_data = false;
};

// A decoder gives the value or the reason it does not fit ("invalid type: …, expected …").
template <class T>
using Decoded = std::expected<T, std::string>;

// "boolean `true`", "integer `5`", "floating point `1.5`", "string \"x\"", "null", "sequence", "map".
std::string describe_json_value(const nlohmann::json& value);

Decoded<bool> decode_bool(const nlohmann::json& value);
Decoded<std::string> decode_string(const nlohmann::json& value);
Decoded<InstallOptions> install_options_from_json(const nlohmann::json& value);
Decoded<UninstallOptions> uninstall_options_from_json(const nlohmann::json& value);

}  // namespace vantorin::commands
