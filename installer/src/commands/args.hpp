#pragma once
// Reading one named argument of a page call. A problem becomes the text
// "invalid args `<key>` for command `<command>`: <reason>", with which the call is rejected.

#include "commands/options.hpp"
#include "shell/shell.hpp"

namespace vantorin::commands {

// The raw JSON value under `key`, or the reason (bytes payload, missing key) wrapped as above.
Decoded<nlohmann::json> read_arg_value(std::string_view command, std::string_view key,
                                       const shell::Invoke& call);

Decoded<bool> read_bool_arg(std::string_view command, std::string_view key, const shell::Invoke& call);
Decoded<std::string> read_string_arg(std::string_view command, std::string_view key,
                                     const shell::Invoke& call);
Decoded<InstallOptions> read_install_options(std::string_view command, std::string_view key,
                                             const shell::Invoke& call);
Decoded<UninstallOptions> read_uninstall_options(std::string_view command, std::string_view key,
                                                 const shell::Invoke& call);

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason);

}  // namespace vantorin::commands
