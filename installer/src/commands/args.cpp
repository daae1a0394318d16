/*
 * Pulls one named argument out of a page call's JSON payload and decodes it. Every failure becomes
 * one error wrapped with the key and the command. read_arg_value finds the raw value, read_arg
 * passes it through a decoder, and each typed reader only chooses that decoder.
 */
#include "commands/args.hpp"

#include <fmt/format.h>

namespace vantorin::commands {

using nlohmann::json;

Error invalid_args(std::string_view key, std::string_view command, Error reason) {
  return context(fmt::format("invalid args `{}` for command `{}`", key, command), std::move(reason));
}

Result<json> read_arg_value(std::string_view command, std::string_view key, const shell::Invoke& call) {
  // The payload holds either JSON or bytes; a bytes payload has no keys to look up.
  const auto* args = std::get_if<json>(&call.payload);
  if (!args) {
    return fail(invalid_args(
        key, command,
        make_error(fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload",
                               command, key))));
  }
  // A payload that is not an object, such as an array, falls through and is reported as a missing
  // key.
  if (args->is_object()) {
    if (auto it = args->find(key); it != args->end()) return *it;
  }
  return fail(invalid_args(key, command,
                           make_error(fmt::format("command {} missing required key {}", command, key))));
}

template <class T>
Result<T> read_arg(std::string_view command, std::string_view key, const shell::Invoke& call,
                    Result<T> (*decode)(const json&)) {
  auto value = read_arg_value(command, key, call);
  // This error is already wrapped by read_arg_value, so it passes unchanged. Only decoder errors
  // are wrapped here, which gives each error exactly one wrap.
  if (!value) return fail(std::move(value).error());
  auto decoded = decode(*value);
  if (!decoded) return fail(invalid_args(key, command, std::move(decoded).error()));
  return decoded;
}

Result<bool> read_bool_arg(std::string_view command, std::string_view key, const shell::Invoke& call) {
  return read_arg(command, key, call, &decode_bool);
}

Result<std::string> read_string_arg(std::string_view command, std::string_view key,
                                     const shell::Invoke& call) {
  return read_arg(command, key, call, &decode_string);
}

Result<InstallOptions> read_install_options(std::string_view command, std::string_view key,
                                             const shell::Invoke& call) {
  return read_arg(command, key, call, &install_options_from_json);
}

Result<UninstallOptions> read_uninstall_options(std::string_view command, std::string_view key,
                                                 const shell::Invoke& call) {
  return read_arg(command, key, call, &uninstall_options_from_json);
}

}  // namespace vantorin::commands
