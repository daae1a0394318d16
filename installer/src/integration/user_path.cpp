/*
 * Adds, removes and looks up a folder in the current user's Path value under HKCU\Environment. All
 * three read the value through read_path_text, which refuses a value that is not plain text or
 * that holds an embedded NUL, so such a value is never rewritten. The list edits themselves are
 * left to path_with_entry and path_without_entry; an empty result from either means there is
 * nothing to change, and nothing is written. Every write stores REG_EXPAND_SZ.
 */
#include "integration/user_path.hpp"

#include "integration/path_list.hpp"
#include "platform/environment_broadcast.hpp"
#include "platform/registry.hpp"
#include "platform/registry_text.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

namespace vantorin::integration {

namespace {

constexpr std::string_view environment_key = "Environment";
constexpr std::string_view path_value = "Path";

Result<platform::RegistryKey> open_environment() {
  return with_context(platform::open_key(platform::RegistryRoot::current_user, environment_key,
                                         platform::RegistryAccess::read_write),
                      R"(abrindo HKCU\Environment)");
}

// Indexed by the registry type number: 7 gives "REG_MULTI_SZ (7)", and anything from 12 up gives
// "desconhecido (n)".
std::string type_name(std::uint32_t type) {
  static constexpr std::string_view names[] = {"REG_NONE",
                                               "REG_SZ",
                                               "REG_EXPAND_SZ",
                                               "REG_BINARY",
                                               "REG_DWORD",
                                               "REG_DWORD_BIG_ENDIAN",
                                               "REG_LINK",
                                               "REG_MULTI_SZ",
                                               "REG_RESOURCE_LIST",
                                               "REG_FULL_RESOURCE_DESCRIPTOR",
                                               "REG_RESOURCE_REQUIREMENTS_LIST",
                                               "REG_QWORD"};
  if (type < std::size(names)) return fmt::format("{} ({})", names[type], type);
  return fmt::format("desconhecido ({})", type);
}

// What "Path" holds as text: none when the value does not exist; an error when it cannot be read
// (`unreadable`), is not text (REG_SZ or REG_EXPAND_SZ) or holds a NUL inside its text. Such a value
// is never rewritten: as text it would lose its strings after the first (REG_MULTI_SZ), all its data,
// or what follows the NUL.
struct PathRead {
  Result<std::optional<std::string>> text;
  bool unreadable = false;
};

PathRead read_path_text(const platform::RegistryKey& key) {
  auto value = platform::read_value(key, path_value);
  // Only a failed read sets unreadable, which lets removal tell it apart from a wrong type or an
  // inner NUL.
  if (!value) return {std::unexpected(value.error()), true};
  // A missing value is a success with no text, not an error.
  if (!*value) return {std::nullopt};
  const auto type = (*value)->type;
  if (type != platform::reg_sz && type != platform::reg_expand_sz) {
    return {fail(fmt::format("o valor Path do usuário é do tipo {}, não texto (REG_SZ ou REG_EXPAND_SZ); ficou "
                             "como estava",
                             type_name(type)))};
  }
  // Fails when a NUL sits inside the text; the whole value is then refused rather than cut at the
  // NUL.
  auto text = platform::decode_whole_registry_text((*value)->data);
  if (!text) return {fail("o valor Path do usuário guarda um caractere NUL no meio do texto; ficou como estava")};
  return {std::move(*text)};
}

Result<bool> write_path_text(const platform::RegistryKey& key, std::string_view text) {
  // The value is always written as REG_EXPAND_SZ, so a REG_SZ Path becomes REG_EXPAND_SZ after any
  // change.
  if (auto written = platform::write_value(key, path_value, platform::encode_expand_sz(text)); !written) {
    return fail(context("gravando PATH do usuário", written.error()));
  }
  return true;
}

}  // namespace

Result<bool> add_to_user_path(const std::filesystem::path& folder) {
  auto key = open_environment();
  if (!key) return std::unexpected(key.error());
  // Every read error stops an add, including an unreadable value; a missing Path starts from the
  // empty text.
  auto current = read_path_text(*key).text;
  if (!current) return fail(context("lendo PATH do usuário", current.error()));
  const auto updated = path_with_entry(current->value_or(""), path_to_text(folder));
  // No updated text means nothing to change: false, and nothing is written.
  if (!updated) return false;
  return write_path_text(*key, *updated);
}

Result<bool> remove_from_user_path(const std::filesystem::path& folder) {
  auto key = open_environment();
  if (!key) return std::unexpected(key.error());
  auto [current, unreadable] = read_path_text(*key);
  // Unreadable: nothing to remove. Of another type: the entry may be in it, so say why it stays.
  if (!current && !unreadable) return fail(context("lendo PATH do usuário", current.error()));
  // At this point !current can only be the unreadable case, and !*current is a missing Path; both
  // answer false without writing.
  if (!current || !*current) return false;
  const auto updated = path_without_entry(**current, path_to_text(folder));
  if (!updated) return false;
  return write_path_text(*key, *updated);
}

Result<bool> user_path_names(const std::filesystem::path& folder) {
  // Opened read-only, so a lookup needs no write access; a missing Environment key answers false
  // rather than failing.
  auto key = platform::open_key(platform::RegistryRoot::current_user, environment_key, platform::RegistryAccess::read);
  if (!key) {
    if (key.error().is_not_found()) return false;
    return fail(context(R"(abrindo HKCU\Environment)", key.error()));
  }
  auto current = read_path_text(*key).text;
  if (!current) return fail(context("lendo PATH do usuário", current.error()));
  if (!*current) return false;
  // True when path_without_entry would produce new text, that is, when the folder is one of the
  // Path entries.
  return path_without_entry(**current, path_to_text(folder)).has_value();
}

void broadcast_environment_change() { platform::broadcast_setting_change("Environment"); }

}  // namespace vantorin::integration
