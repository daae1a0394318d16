#pragma once
// Streaming zstd decompression of a body of one or more frames, read in chunks of decompressed
// bytes, with the library's default limits and no dictionary. A body inside the embedded
// container is read from the program's own file through one input buffer rather than from the
// mapped image, so memory stays flat however large the container is; any other body is read in
// memory.

#include "payload/embedded_file.hpp"
#include "support/error.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct ZSTD_DCtx_s;

namespace vantorin::payload {

struct ZstdStream {
  struct Free {
    void operator()(ZSTD_DCtx_s* ctx) const;
  };
  std::unique_ptr<ZSTD_DCtx_s, Free> ctx;
  std::span<const std::uint8_t> body;
  std::size_t consumed = 0;  // bytes of the body handed to the decoder
  bool in_frame = false;     // a frame is started and not yet fully decoded and flushed
  bool any_frame = false;    // at least one frame was decoded to its end
  // Reading from the program's file: the file, where the body starts past the container's first
  // byte, and the chunk read last with how much of it the decoder has taken.
  std::optional<EmbeddedFile> file;
  std::uint64_t file_body_at = 0;
  std::vector<std::uint8_t> chunk;
  std::size_t chunk_used = 0;
};

Result<ZstdStream> open_zstd_stream(std::span<const std::uint8_t> body);

// Fills `out` with decompressed bytes as far as the body allows and gives their count; 0 at the
// end of the last frame. A body that ends inside a frame, or holds no frame at all, is
// "incomplete frame"; any other decoder failure is the library's error text.
Result<std::size_t> read_decompressed(ZstdStream& stream, std::span<std::uint8_t> out);

}  // namespace vantorin::payload
