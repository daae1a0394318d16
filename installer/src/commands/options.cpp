/*
 * Reads the page's InstallOptions and UninstallOptions from JSON, either as an array (fields by
 * position) or an object (fields by name), and writes them back as ordered objects. Failures are
 * texts built from describe_json_value and the invalid_type, invalid_length and missing_field
 * helpers; the first problem found is the one returned. install_fields lists the names in
 * declaration order and set_install_field maps an index in that order to a member, so the two must
 * stay in step.
 */
#include "commands/options.hpp"

#include <fmt/format.h>

#include <array>

namespace vantorin::commands {

using nlohmann::json;

std::string describe_json_value(const json& value) {
  switch (value.type()) {
    case json::value_t::boolean: return fmt::format("boolean `{}`", value.get<bool>());
    case json::value_t::number_integer:
    // Integers are printed through dump, so 5 gives "integer `5`" for signed and unsigned alike.
    case json::value_t::number_unsigned: return fmt::format("integer `{}`", value.dump());
    case json::value_t::number_float: return fmt::format("floating point `{}`", value.dump());
    case json::value_t::string:
      // The string is dumped with its quotes and escapes; invalid UTF-8 is replaced instead of
      // throwing.
      return "string " + value.dump(-1, ' ', false, json::error_handler_t::replace);
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    case json::value_t::binary: return "byte array";
    // Covers null and the discarded type.
    default: return "null";
  }
}

namespace {

std::string invalid_type(const json& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe_json_value(value), expected);
}

std::string invalid_length(std::size_t count, std::string_view expected) {
  return fmt::format("invalid length {}, expected {}", count, expected);
}

std::string missing_field(std::string_view name) { return fmt::format("missing field `{}`", name); }

// Index 0 is the one text field; indexes 1 to 5 must match the order of the flags array in
// set_install_field.
constexpr std::array<std::string_view, 6> install_fields{
    "install_dir", "desktop_shortcut", "add_to_path", "kill_running", "install_node", "install_gh"};

// Stores field `index` (in declaration order) into `out`, or gives the type text.
Result<void> set_install_field(InstallOptions& out, std::size_t index, const json& value) {
  if (index == 0) {
    auto text = decode_string(value);
    if (!text) return fail(text.error());
    out.install_dir = std::move(*text);
    return {};
  }
  auto flag = decode_bool(value);
  if (!flag) return fail(flag.error());
  // Only indexes 1 to 5 reach this point, since callers pass indexes below install_fields.size().
  bool* const flags[] = {&out.desktop_shortcut, &out.add_to_path, &out.kill_running,
                         &out.install_node, &out.install_gh};
  *flags[index - 1] = *flag;
  return {};
}

}  // namespace

Result<bool> decode_bool(const json& value) {
  if (!value.is_boolean()) return fail(invalid_type(value, "a boolean"));
  return value.get<bool>();
}

Result<std::string> decode_string(const json& value) {
  if (!value.is_string()) return fail(invalid_type(value, "a string"));
  return value.get<std::string>();
}

Result<InstallOptions> install_options_from_json(const json& value) {
  InstallOptions out;
  if (value.is_array()) {
    for (std::size_t i = 0; i < install_fields.size(); ++i) {
      // A short array reports the index of the first missing element: ["C:\\x", true] gives
      // "invalid length 2".
      if (i >= value.size())
        return fail(invalid_length(i, "struct InstallOptions with 6 elements"));
      if (auto set = set_install_field(out, i, value[i]); !set) return fail(set.error());
    }
    // Extra elements are reported only after all six decoded, so a bad element wins over excess
    // length.
    if (value.size() > install_fields.size())
      return fail(invalid_length(value.size(), "fewer elements in array"));
    return out;
  }
  if (value.is_object()) {
    std::array<bool, 6> seen{};
    // The object's entries come in the byte order of their keys.
    for (const auto& [key, entry] : value.items()) {
      // Keys not in install_fields are ignored.
      for (std::size_t i = 0; i < install_fields.size(); ++i) {
        if (key != install_fields[i]) continue;
        if (auto set = set_install_field(out, i, entry); !set) return fail(set.error());
        seen[i] = true;
      }
    }
    // Missing fields are reported in declaration order and only after every present field decoded,
    // so a type error in any present field wins.
    for (std::size_t i = 0; i < install_fields.size(); ++i)
      if (!seen[i]) return fail(missing_field(install_fields[i]));
    return out;
  }
  return fail(invalid_type(value, "struct InstallOptions"));
}

Result<UninstallOptions> uninstall_options_from_json(const json& value) {
  if (value.is_array()) {
    // An empty array reports length 0.
    if (value.empty())
      return fail(invalid_length(0, "struct UninstallOptions with 1 element"));
    auto flag = decode_bool(value[0]);
    if (!flag) return fail(flag.error());
    // Checked after the first element decodes: [true, 1] gives "invalid length 2, expected fewer
    // elements in array".
    if (value.size() > 1) return fail(invalid_length(value.size(), "fewer elements in array"));
    return UninstallOptions{*flag};
  }
  if (value.is_object()) {
    auto it = value.find("remove_user_data");
    // Other keys are ignored.
    if (it == value.end()) return fail(missing_field("remove_user_data"));
    auto flag = decode_bool(*it);
    if (!flag) return fail(flag.error());
    return UninstallOptions{*flag};
  }
  return fail(invalid_type(value, "struct UninstallOptions"));
}

// ordered_json keeps the keys in the order written here, the same order as install_fields.
nlohmann::ordered_json to_json(const InstallOptions& options) {
  return {{"install_dir", options.install_dir},     {"desktop_shortcut", options.desktop_shortcut},
          {"add_to_path", options.add_to_path},     {"kill_running", options.kill_running},
          {"install_node", options.install_node},   {"install_gh", options.install_gh}};
}

nlohmann::ordered_json to_json(const UninstallOptions& options) {
  return {{"remove_user_data", options.remove_user_data}};
}

}  // namespace vantorin::commands
