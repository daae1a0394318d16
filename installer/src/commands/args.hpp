#pragma once
// Reading one named argument of a page call. A problem becomes the error
// "invalid args `<key>` for command `<command>`: <reason>", with which the call is rejected.

#include "commands/options.hpp"
#include "shell/shell.hpp"

namespace vantorin::commands {

// The raw JSON value under `key`, or the reason (bytes payload, missing key) wrapped as above.
Result<nlohmann::json> read_arg_value(std::string_view command, std::string_view key,
                                       const shell::Invoke& call);

Result<bool> read_bool_arg(std::string_view command, std::string_view key, const shell::Invoke& call);
Result<std::string> read_string_arg(std::string_view command, std::string_view key,
                                     const shell::Invoke& call);
Result<InstallOptions> read_install_options(std::string_view command, std::string_view key,
                                             const shell::Invoke& call);
Result<UninstallOptions> read_uninstall_options(std::string_view command, std::string_view key,
                                                 const shell::Invoke& call);

Error invalid_args(std::string_view key, std::string_view command, Error reason);

}  // namespace vantorin::commands
