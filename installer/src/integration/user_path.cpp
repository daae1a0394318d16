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
// Registry value types 0 (REG_NONE) to 11 (REG_QWORD) are the standard ones.
constexpr std::uint32_t last_standard_type = platform::reg_qword;

Result<platform::RegistryKey> open_environment() {
  return with_context(platform::open_key(platform::RegistryRoot::current_user, environment_key,
                                         platform::RegistryAccess::read_write),
                      R"(abrindo HKCU\Environment)");
}

// The current text of "Path"; none when the value does not exist.
Result<std::optional<std::string>> read_path_text(const platform::RegistryKey& key) {
  auto value = platform::read_value(key, path_value);
  if (!value) return std::unexpected(value.error());
  if (!*value) return std::nullopt;
  if ((*value)->type > last_standard_type) {
    return fail(fmt::format("tipo de valor do registro desconhecido ({})", (*value)->type));
  }
  return platform::decode_registry_text((*value)->data);
}

Result<bool> write_path_text(const platform::RegistryKey& key, std::string_view text) {
  if (auto written = platform::write_value(key, path_value, platform::encode_expand_sz(text)); !written) {
    return fail(context("gravando PATH do usuário", written.error()));
  }
  return true;
}

}  // namespace

Result<bool> add_to_user_path(const std::filesystem::path& folder) {
  auto key = open_environment();
  if (!key) return std::unexpected(key.error());
  auto current = read_path_text(*key);
  if (!current) return fail(context("lendo PATH do usuário", current.error()));
  const auto updated = path_with_entry(current->value_or(""), path_to_text(folder));
  if (!updated) return false;
  return write_path_text(*key, *updated);
}

Result<bool> remove_from_user_path(const std::filesystem::path& folder) {
  auto key = open_environment();
  if (!key) return std::unexpected(key.error());
  auto current = read_path_text(*key);
  if (!current || !*current) return false;
  const auto updated = path_without_entry(**current, path_to_text(folder));
  if (!updated) return false;
  return write_path_text(*key, *updated);
}

void broadcast_environment_change() { platform::broadcast_setting_change("Environment"); }

}  // namespace vantorin::integration
