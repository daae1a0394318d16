#pragma once
// The running program's own file, for reading bytes of its loaded image from the file instead of
// from memory.

#include "platform/files.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace vantorin::platform {

// The program's file, open for reading, and where the bytes asked for start in it.
struct ProgramFilePlace {
  OwnedFile file;
  std::uint64_t offset = 0;
};

// The program's own file, open for reading, with the file offset of `bytes`, a range of the
// program's loaded image; nothing when the file cannot be opened or the range does not lie in a
// part of the image loaded from the file. The caller checks that the file still holds the same
// bytes (it may have been replaced on disk).
std::optional<ProgramFilePlace> open_program_file_at(std::span<const std::uint8_t> bytes);

}  // namespace vantorin::platform
