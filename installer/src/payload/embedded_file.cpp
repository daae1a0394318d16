/*
 * Reads the embedded container from the program's own file, at the place open_program_file_at
 * finds for the embedded bytes.
 */
#include "payload/embedded_file.hpp"

#include "payload/embedded.hpp"

namespace vantorin::payload {

std::optional<EmbeddedFile> open_embedded_file() {
  return platform::open_program_file_at(embedded_payload());
}

Result<std::size_t> read_embedded_file(const EmbeddedFile& file, std::uint64_t at,
                                       std::span<std::uint8_t> out) {
  // `at` is relative to the container, so the container's place in the file is added to it.
  return platform::read_at(file.file, file.offset + at, out);
}

}  // namespace vantorin::payload
