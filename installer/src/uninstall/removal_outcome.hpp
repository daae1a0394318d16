#pragma once
// What a removal left of the app, judged by what is on disk and in the registry after it: the
// silent removal says it line by line on standard error, and ends with a code of its own while the
// app stays. While the app's programs stay, the uninstall entry that the removal deleted is written
// again, so that the system still lists the installation and its next removal can finish it.

#include "integration/uninstall_entry.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantorin::uninstall {

struct RemovalOutcome {
  // The app is still there: a program of it on disk, a registration (the shortcuts, the PATH entry,
  // the uninstall entry) that could not be removed, the entry kept because the programs stayed.
  std::vector<std::string> app_left;
  // What else stayed (the rest of the installation folder, the user data): said, though the app is
  // gone without it.
  std::vector<std::string> also_left;
};

// What one removal remembers across its steps to tell in the end what stayed.
struct RemovalRecord {
  std::filesystem::path dir;
  // The entry as remove_registry found it before deleting it, while it is not written again.
  std::optional<integration::SavedUninstallEntry> deleted_entry;
  bool entry_written_again = false;
  // The running uninstaller of a removal in place, deleted with the folder once the process ended.
  std::optional<std::filesystem::path> going_at_exit;
  RemovalOutcome outcome;
};

// The app's own files (vantorin.exe, uninstall.exe and their leftovers) still in the folder as files,
// but for the one that goes at exit.
std::vector<std::filesystem::path> app_files_left(const RemovalRecord& record);

// When the app's programs stay and the removal deleted the entry, writes it again. Answers the line
// that tells what was done (`failed` when the entry could not be written), or none when there was
// nothing to do.
struct KeptEntry {
  std::string line;
  bool failed = false;
};
std::optional<KeptEntry> keep_entry_while_programs_stay(RemovalRecord& record);

// The record's outcome with a line for each program still on disk and for the entry kept.
RemovalOutcome finished_outcome(RemovalRecord& record);

}  // namespace vantorin::uninstall
