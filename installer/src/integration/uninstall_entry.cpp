/*
 * Builds, writes, reads back and deletes the current user's uninstall registry entry. entry_values
 * is the one list of the twelve value names and their order. write_entry_values writes any such
 * list, so a fresh installation and the restore of a saved entry take the same path. read_entry
 * parses the key leniently, and the public readers differ in whether the recorded folder must
 * still exist. Whether a path belongs to the installation is decided by walking up from it and
 * comparing what each folder opens.
 */
#include "integration/uninstall_entry.hpp"

#include "integration/app_folder.hpp"
#include "integration/app_processes.hpp"
#include "integration/folder_paths.hpp"
#include "platform/registry.hpp"
#include "platform/registry_text.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

#include <utility>
#include <vector>

namespace vantorin::integration {

namespace fs = std::filesystem;
using platform::RegistryRoot;
using platform::RegistryValue;

namespace {

using NamedValues = std::vector<std::pair<std::string, RegistryValue>>;

// The twelve values of the entry for an installation, in the order they are written.
NamedValues entry_values(const UninstallEntry& entry) {
  // The three texts are built once from install_dir; DisplayIcon, both uninstall strings and
  // InstallLocation all derive from them.
  const std::string folder = path_to_text(entry.install_dir);
  const std::string app = path_to_text(entry.install_dir / app_executable_name);
  const std::string uninstaller = path_to_text(entry.install_dir / uninstaller_file_name);
  // save_uninstall_entry calls this with an empty entry only for the names, so adding or
  // reordering a value here changes what is saved too. The cast keeps the low 32 bits of fix:
  // 0x1'0000'0003 is written as 3.
  return {
      {"DisplayName", platform::encode_sz("Vantorin")},
      {"DisplayVersion", platform::encode_sz(entry.version)},
      {"FixNumber", platform::encode_dword(static_cast<std::uint32_t>(entry.fix))},
      {"Publisher", platform::encode_sz("Vantorin")},
      {"DisplayIcon", platform::encode_sz(app + ",0")},
      {"UninstallString", platform::encode_sz(fmt::format("\"{}\" --uninstall", uninstaller))},
      {"QuietUninstallString", platform::encode_sz(fmt::format("\"{}\" --uninstall --silent", uninstaller))},
      {"InstallLocation", platform::encode_sz(folder)},
      {"InstallDate", platform::encode_sz(install_date_text())},
      {"EstimatedSize", platform::encode_dword(entry.estimated_size)},
      {"NoModify", platform::encode_dword(1)},
      {"NoRepair", platform::encode_dword(1)},
  };
}

// Creates or opens the key and writes the values in order; the first write that fails ends it.
Result<> write_entry_values(const NamedValues& values) {
  // An existing key is opened rather than replaced, so values not in the list (such as another
  // program's) stay as they are.
  auto key = platform::create_key(RegistryRoot::current_user, uninstall_key_path);
  if (!key) return fail(context("criando chave de desinstalação", key.error()));
  for (const auto& [name, value] : values) {
    // Values written before the failing one stay written; the error is returned as the system gave
    // it, without context.
    if (auto written = platform::write_value(*key, name, value); !written) return written;
  }
  return {};
}

}  // namespace

Result<> write_uninstall_key(const UninstallEntry& entry) { return write_entry_values(entry_values(entry)); }

std::string install_date_text(std::chrono::system_clock::time_point now) {
  const auto since_epoch = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  // Negative seconds (a clock before 1970) are clamped to 0, which yields "19700101".
  const std::int64_t seconds = since_epoch < 0 ? 0 : since_epoch;
  // Civil date from a day count, in 400-year eras of 146097 days counted from 0000-03-01.
  const std::int64_t days = seconds / 86400 + 719468;
  // Worked example for 2025-03-05: 20152 days plus 719468 gives 739620, era 5, day_of_era 9135,
  // year_of_era (9135-6+0-0)/365 = 25, day_of_year 9135-9131 = 4, month_index 0 (March), day 5,
  // year 25+2000 = 2025.
  const std::int64_t era = days / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t month_index = (5 * day_of_year + 2) / 153;  // 0 = March
  const std::int64_t day = day_of_year - (153 * month_index + 2) / 5 + 1;
  const std::int64_t month = month_index < 10 ? month_index + 3 : month_index - 9;
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  return fmt::format("{:04}{:02}{:02}", year, month, day);
}

std::string install_date_text() { return install_date_text(std::chrono::system_clock::now()); }

namespace {

// The entry as recorded, whether or not its folder still exists.
std::optional<ExistingInstall> read_entry() {
  // No key, or a key that cannot be opened for reading, means no entry.
  auto key = platform::open_key(RegistryRoot::current_user, uninstall_key_path, platform::RegistryAccess::read);
  if (!key) return std::nullopt;
  const auto read = [&](std::string_view name) -> std::optional<RegistryValue> {
    auto value = platform::read_value(*key, name);
    // A read failure and an absent value both read as missing, so only InstallLocation can make
    // the entry absent.
    if (!value || !*value) return std::nullopt;
    return std::move(**value);
  };
  const auto location = read("InstallLocation");
  const auto folder_text = location ? platform::registry_value_text(*location) : std::nullopt;
  // InstallLocation must decode as text: a DWORD there makes the whole entry absent.
  if (!folder_text) return std::nullopt;
  const auto version = read("DisplayVersion");
  const auto fix = read("FixNumber");
  return ExistingInstall{
      .dir = text_to_path(*folder_text),
      .version = version ? platform::registry_value_text(*version).value_or("") : "",
      .fix = fix ? platform::registry_dword(*fix).value_or(0) : 0,
  };
}

}  // namespace

std::optional<ExistingInstall> read_existing_install() {
  auto found = read_entry();
  std::error_code ec;
  // An error from is_directory is caught in ec and reads as "not a folder", giving none.
  if (!found || !fs::is_directory(found->dir, ec)) return std::nullopt;
  return found;
}

std::optional<fs::path> recorded_install_location() {
  auto found = read_entry();
  if (!found) return std::nullopt;
  return std::move(found->dir);
}

Result<> delete_uninstall_key() {
  auto deleted = platform::delete_tree(RegistryRoot::current_user, uninstall_key_path);
  if (deleted || deleted.error().is_not_found()) return {};
  return fail(context("removendo chave de desinstalação", deleted.error()));
}

std::optional<SavedUninstallEntry> save_uninstall_entry() {
  auto key = platform::open_key(RegistryRoot::current_user, uninstall_key_path, platform::RegistryAccess::read);
  if (!key) return std::nullopt;
  SavedUninstallEntry saved;
  // Only the names of entry_values are used. Absent values are skipped, but a read error on any of
  // them drops the whole save.
  for (auto& [name, unused] : entry_values({})) {
    auto value = platform::read_value(*key, name);
    if (!value) return std::nullopt;
    if (*value) saved.values.emplace_back(std::move(name), std::move(**value));
  }
  return saved;
}

Result<> restore_uninstall_entry(const SavedUninstallEntry& saved) { return write_entry_values(saved.values); }

Result<std::optional<fs::path>> delete_uninstall_key_of(const fs::path& install_dir) {
  // An entry naming another folder is left in place and that folder is returned. A missing or
  // unparsable entry falls through to the delete, which succeeds even when there is no key.
  if (const auto recorded = read_entry(); recorded && !is_in_install_folder(recorded->dir, install_dir)) {
    return std::optional(recorded->dir);
  }
  if (auto deleted = delete_uninstall_key(); !deleted) return fail(std::move(deleted).error());
  return std::optional<fs::path>{};
}

bool is_in_install_folder(const fs::path& path, const fs::path& install_dir) {
  // Compared by what each folder opens, so that an entry or a shortcut written in another spelling
  // of the folder (a short name, a link) is still the one of this installation.
  for (fs::path folder = normal_folder(path); !folder.empty(); folder = folder.parent_path()) {
    if (opens_same_folder(folder, install_dir)) return true;
    // At a root, parent_path returns the same path, so without this break the loop would never
    // end.
    if (folder == folder.parent_path()) break;
  }
  return false;
}

}  // namespace vantorin::integration
