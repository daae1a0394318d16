#pragma once
// Putting a complete file in the place of another one. Whatever fails on the way, the place ends up
// holding either the whole new file or the old one byte for byte; a partial copy never stays.

#include "support/error.hpp"

#include <expected>
#include <filesystem>
#include <optional>

namespace vantorin::platform {

// Copies `from` to `to`, which it creates or empties, and flushes the copy to the disk. When the
// copy fails (a full disk included), whatever it had written to `to` is deleted.
Result<void> copy_file_whole(const std::filesystem::path& from, const std::filesystem::path& to);

// How the new file reaches the target's place: `move` takes it away (a rename, or across volumes a
// copy after which it is deleted), `copy` leaves it where it is.
enum class Transfer { move, copy };

struct ReplaceError {
  // `copy`: the new file could not be copied beside the target, which is untouched. `aside`: the
  // target could not take the backup's name and is untouched. `place`: the new file could not take
  // the target's name; a previous target went back under it (`restored`), or lies under the
  // backup's name when `restore_error` says why it could not go back.
  enum class Stage { copy, aside, place } stage;
  Error error;
  bool restored = false;
  std::optional<Error> restore_error;
};

// Puts `new_file` at `target`, keeping the previous target (when there is one) under `backup`,
// which is deleted first when it can be. A copy is written as "<target>.new" beside the target and
// takes the target's name only once it is complete. A failure leaves `new_file` where it was. The
// backup stays after a success: the caller deletes it, or cannot (a running executable).
std::expected<void, ReplaceError> replace_with_backup(const std::filesystem::path& new_file,
                                                      const std::filesystem::path& target,
                                                      const std::filesystem::path& backup, Transfer transfer);

}  // namespace vantorin::platform
