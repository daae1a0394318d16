/*
 * Turns a RemovalRecord into the final outcome. It lists the app's files still present and writes
 * the deleted uninstall entry again while any of them remain. It then merges both with the lines
 * that earlier steps stored. The file marked to go at exit is never reported as left.
 */
#include "uninstall/removal_outcome.hpp"

#include "integration/app_folder.hpp"
#include "integration/folder_paths.hpp"
#include "platform/files.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

namespace vantorin::uninstall {

namespace fs = std::filesystem;

namespace {

// Both paths pass through folded_case before same_folder, so they are compared in the same form.
bool is_going_at_exit(const RemovalRecord& record, const fs::path& file) {
  return record.going_at_exit &&
         integration::same_folder(integration::folded_case(*record.going_at_exit), integration::folded_case(file));
}

}  // namespace

std::vector<fs::path> app_files_left(const RemovalRecord& record) {
  std::vector<fs::path> left;
  for (const auto& name : integration::app_files_in_deletion_order()) {
    const fs::path file = record.dir / name;
    if (!is_going_at_exit(record, file) && platform::file_kind(file) == platform::FileKind::other) {
      left.push_back(file);
    }
  }
  return left;
}

std::optional<KeptEntry> keep_entry_while_programs_stay(RemovalRecord& record) {
  if (!record.deleted_entry || app_files_left(record).empty()) return std::nullopt;
  auto written = integration::restore_uninstall_entry(*record.deleted_entry);
  // Cleared even when writing fails, so the entry is tried once per removal and finished_outcome's
  // own call returns nullopt.
  record.deleted_entry.reset();
  const std::string dir = path_to_text(record.dir);
  if (!written) {
    std::string line =
        fmt::format("a entrada de desinstalação de {} não pôde ser gravada de novo: {}", dir, written.error().chain());
    // Only a failure goes into app_left here; a success is told later by finished_outcome through
    // entry_written_again.
    record.outcome.app_left.push_back(line);
    return KeptEntry{std::move(line), true};
  }
  record.entry_written_again = true;
  return KeptEntry{fmt::format("a entrada de desinstalação de {} foi mantida: os programas do Vantorin ainda estão lá",
                               dir),
                   false};
}

RemovalOutcome finished_outcome(RemovalRecord& record) {
  // Also when a fault ended the steps before the folder's own.
  (void)keep_entry_while_programs_stay(record);
  std::vector<std::string> lines;
  for (const auto& file : app_files_left(record)) lines.push_back("ficou no disco: " + path_to_text(file));
  // Program lines come first, then what the steps noted: two files left and one shortcut failure
  // give three lines in that order.
  lines.insert(lines.end(), record.outcome.app_left.begin(), record.outcome.app_left.end());
  if (record.entry_written_again) {
    lines.push_back(fmt::format("ficou a entrada de desinstalação de {}, para que a próxima remoção termine",
                                path_to_text(record.dir)));
  }
  // also_left is moved out of the record.
  return {std::move(lines), std::move(record.outcome.also_left)};
}

}  // namespace vantorin::uninstall
