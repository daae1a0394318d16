#include "platform/replace_file.hpp"

#include "platform/files.hpp"

namespace vantorin::platform {

namespace fs = std::filesystem;

namespace {

fs::path copy_beside(const fs::path& target) {
  fs::path staged = target;
  staged += ".new";
  return staged;
}

ReplaceError failed_at(ReplaceError::Stage stage, Error error) {
  ReplaceError failure;
  failure.stage = stage;
  failure.error = std::move(error);
  return failure;
}

}  // namespace

Result<void> copy_file_replacing(const fs::path& from, const fs::path& to) {
  const fs::path staged = copy_beside(to);
  if (auto copied = copy_file_whole(from, staged); !copied) return copied;
  auto placed = rename_file(staged, to, IfExists::replace);
  if (!placed) (void)delete_file(staged);
  return placed;
}

std::expected<void, ReplaceError> replace_with_backup(const fs::path& new_file, const fs::path& target,
                                                      const fs::path& backup, Transfer transfer) {
  using Stage = ReplaceError::Stage;
  const fs::path staged = copy_beside(target);
  (void)delete_file(backup);

  // A copy is made complete before the target is touched, so a full disk changes nothing.
  // Only a copy made here is deleted on the way out: a new file that already lies at the copy's
  // name (an extraction writes it there) stays.
  fs::path source = new_file;
  bool copied_here = false;
  if (transfer == Transfer::copy) {
    if (auto copied = copy_file_whole(new_file, staged); !copied) {
      return std::unexpected(failed_at(Stage::copy, std::move(copied).error()));
    }
    source = staged;
    copied_here = true;
  }
  const bool had_target = anything_at(target);
  if (had_target) {
    if (auto aside = rename_file(target, backup, IfExists::replace); !aside) {
      if (copied_here) (void)delete_file(staged);
      return std::unexpected(failed_at(Stage::aside, std::move(aside).error()));
    }
  }
  auto placed = rename_file(source, target, IfExists::replace);
  // A file in another folder may lie on another volume, where no rename reaches: copied instead.
  bool moved_by_copy = false;
  if (!placed && transfer == Transfer::move && new_file.parent_path() != target.parent_path()) {
    placed = copy_file_whole(new_file, staged);
    if (placed) placed = rename_file(staged, target, IfExists::replace);
    copied_here = true;
    moved_by_copy = placed.has_value();
  }
  if (!placed) {
    if (copied_here) (void)delete_file(staged);
    ReplaceError failure = failed_at(Stage::place, std::move(placed).error());
    // Whatever is in the way (a partial file, something made meanwhile) gives way to the old file.
    if (had_target) {
      auto restored = rename_file(backup, target, IfExists::replace);
      failure.restored = restored.has_value();
      if (!restored) failure.restore_error = std::move(restored).error();
    }
    return std::unexpected(std::move(failure));
  }
  if (moved_by_copy) (void)delete_file(new_file);
  return {};
}

}  // namespace vantorin::platform
