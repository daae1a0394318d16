#include "commands/args.hpp"

#include <fmt/format.h>

namespace vantorin::commands {

using nlohmann::json;

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command, reason);
}

Decoded<json> read_arg_value(std::string_view command, std::string_view key, const shell::Invoke& call) {
  const auto* args = std::get_if<json>(&call.payload);
  if (!args) {
    return std::unexpected(invalid_args_text(
        key, command,
        fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload",
                    command, key)));
  }
  if (args->is_object()) {
    if (auto it = args->find(key); it != args->end()) return *it;
  }
  return std::unexpected(
      invalid_args_text(key, command, fmt::format("command {} missing required key {}", command, key)));
}

template <class T>
Decoded<T> read_arg(std::string_view command, std::string_view key, const shell::Invoke& call,
                    Decoded<T> (*decode)(const json&)) {
  auto value = read_arg_value(command, key, call);
  if (!value) return std::unexpected(std::move(value).error());
  auto decoded = decode(*value);
  if (!decoded) return std::unexpected(invalid_args_text(key, command, decoded.error()));
  return decoded;
}

Decoded<bool> read_bool_arg(std::string_view command, std::string_view key, const shell::Invoke& call) {
  return read_arg(command, key, call, &decode_bool);
}

Decoded<std::string> read_string_arg(std::string_view command, std::string_view key,
                                     const shell::Invoke& call) {
  return read_arg(command, key, call, &decode_string);
}

Decoded<InstallOptions> read_install_options(std::string_view command, std::string_view key,
                                             const shell::Invoke& call) {
  return read_arg(command, key, call, &install_options_from_json);
}

Decoded<UninstallOptions> read_uninstall_options(std::string_view command, std::string_view key,
                                                 const shell::Invoke& call) {
  return read_arg(command, key, call, &uninstall_options_from_json);
}

}  // namespace vantorin::commands
