#pragma once
// The embedded container read from the program's own file instead of from its mapped image. The
// bytes are the same; reading them through a small buffer keeps the image's pages of the
// container out of the process's memory while it is decompressed (Wine loads a whole PE image
// into memory when its sections are not page-aligned in the file, and a native mapping keeps every
// page it has read resident).

#include "support/error.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace vantorin::payload {

struct EmbeddedFile {
  std::intptr_t native = -1;  // the file descriptor, or the HANDLE value (-1 is invalid for both)
  std::uint64_t offset = 0;   // where the embedded container's first byte lies in the file
  EmbeddedFile() = default;
  EmbeddedFile(std::intptr_t n, std::uint64_t at) : native(n), offset(at) {}
  EmbeddedFile(EmbeddedFile&& other) noexcept : native(other.native), offset(other.offset) {
    other.native = -1;
  }
  EmbeddedFile& operator=(EmbeddedFile&&) = delete;
  ~EmbeddedFile();
};

// The program's own file, open for reading, with the place of the embedded container in it;
// nothing when the file cannot be opened or the container does not lie in a section of it. The
// caller checks that the file still holds the same bytes (it may have been replaced on disk).
std::optional<EmbeddedFile> open_embedded_file();

// Reads up to `out.size()` bytes from `at` bytes past the container's first byte; fewer only at
// the end of the file.
Result<std::size_t> read_embedded_file(const EmbeddedFile& file, std::uint64_t at,
                                       std::span<std::uint8_t> out);

}  // namespace vantorin::payload
