#pragma once
// The embedded container read from the program's own file instead of from its mapped image. The
// bytes are the same; reading them through a small buffer keeps the image's pages of the
// container out of the process's memory while it is decompressed (Wine loads a whole PE image
// into memory when its sections are not page-aligned in the file, and a native mapping keeps every
// page it has read resident).

#include "platform/program_file.hpp"
#include "support/error.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace vantorin::payload {

// The program's file and where the embedded container's first byte lies in it.
using EmbeddedFile = platform::ProgramFilePlace;

// The program's own file, open for reading, with the place of the embedded container in it;
// nothing when the file cannot be opened or the container does not lie in a section of it. The
// caller checks that the file still holds the same bytes (it may have been replaced on disk).
std::optional<EmbeddedFile> open_embedded_file();

// Reads up to `out.size()` bytes from `at` bytes past the container's first byte; fewer only at
// the end of the file.
Result<std::size_t> read_embedded_file(const EmbeddedFile& file, std::uint64_t at,
                                       std::span<std::uint8_t> out);

}  // namespace vantorin::payload
