#pragma once
// The two argument records that the page sends, and how their JSON forms are read.

#include "install/install_options.hpp"
#include "support/error.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace vantorin::commands {

// The installation's own record; the page's JSON form is read into it here.
using InstallOptions = install::InstallOptions;

struct UninstallOptions {
  bool remove_user_data = false;
};

// "boolean `true`", "integer `5`", "floating point `1.5`", "string \"x\"", "null", "sequence", "map".
std::string describe_json_value(const nlohmann::json& value);

// A decoder gives the value or the reason it does not fit ("invalid type: …, expected …").
Result<bool> decode_bool(const nlohmann::json& value);
Result<std::string> decode_string(const nlohmann::json& value);
Result<InstallOptions> install_options_from_json(const nlohmann::json& value);
Result<UninstallOptions> uninstall_options_from_json(const nlohmann::json& value);

// The JSON forms the page sends, keys in their declared order.
nlohmann::ordered_json to_json(const InstallOptions& options);
nlohmann::ordered_json to_json(const UninstallOptions& options);

}  // namespace vantorin::commands
