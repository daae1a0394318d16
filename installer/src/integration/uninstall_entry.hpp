#pragma once
// The current user's uninstall entry HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantorin:
// written by the installation, read back to find an installation, deleted by the removal.

#include "platform/registry.hpp"
#include "support/error.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorin::integration {

inline constexpr std::string_view uninstall_key_path =
    R"(Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantorin)";

// What the installation records.
struct UninstallEntry {
  std::filesystem::path install_dir;
  std::string version;
  std::uint64_t fix = 0;
  std::uint32_t estimated_size = 0;  // KiB
};

// An installation found in the entry.
struct ExistingInstall {
  std::filesystem::path dir;
  std::string version;
  std::uint64_t fix = 0;
  friend bool operator==(const ExistingInstall&, const ExistingInstall&) = default;
};

// Creates or opens the key ("criando chave de desinstalação") and writes its twelve values in
// order; the first write that fails ends it with the system's error. Other values stay.
Result<> write_uninstall_key(const UninstallEntry& entry);

// The UTC date as eight digits, e.g. "20250305"; a clock before 1970 gives "19700101".
std::string install_date_text(std::chrono::system_clock::time_point now);
std::string install_date_text();

// The recorded installation, or none when the key, its "InstallLocation" text or that folder is
// missing. A missing "DisplayVersion" reads as "", a missing or malformed "FixNumber" as 0.
std::optional<ExistingInstall> read_existing_install();

// The folder the entry names ("InstallLocation" as text), whether or not it still exists; none
// without an entry or a text value. An installation whose folder is gone is still removed through
// it: the removal deregisters what names that folder.
std::optional<std::filesystem::path> recorded_install_location();

// Deletes the key and everything below it; no key is success. Error "removendo chave de
// desinstalação" otherwise.
Result<> delete_uninstall_key();

// The same when the entry belongs to `install_dir`: its "InstallLocation" names that folder, or it
// names none. An entry of an installation in another folder (the current one, after the app moved)
// stays: then the answer is that folder.
Result<std::optional<std::filesystem::path>> delete_uninstall_key_of(const std::filesystem::path& install_dir);

// The app's values of the entry as they are now (the twelve that write_uninstall_key writes, as far
// as the entry holds them), for a removal that may have to write the entry again; none without an
// entry or when it cannot be read.
struct SavedUninstallEntry {
  std::vector<std::pair<std::string, platform::RegistryValue>> values;
};
std::optional<SavedUninstallEntry> save_uninstall_entry();

// Writes the saved values back into the entry, creating it ("criando chave de desinstalação"); the
// first write that fails ends it with the system's error.
Result<> restore_uninstall_entry(const SavedUninstallEntry& saved);

// Whether `path` is `install_dir` or lies below it. The folder's identity decides where it can be
// had, so that any spelling of the folder counts.
bool is_in_install_folder(const std::filesystem::path& path, const std::filesystem::path& install_dir);

}  // namespace vantorin::integration
