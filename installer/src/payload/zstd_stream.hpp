#pragma once
// Streaming zstd decompression of an in-memory body of one or more frames, read in chunks of
// decompressed bytes, with the library's default limits and no dictionary.

#include "support/error.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

struct ZSTD_DCtx_s;

namespace vantorin::payload {

struct ZstdStream {
  struct Free {
    void operator()(ZSTD_DCtx_s* ctx) const;
  };
  std::unique_ptr<ZSTD_DCtx_s, Free> ctx;
  std::span<const std::uint8_t> body;
  std::size_t consumed = 0;
  bool in_frame = false;   // a frame is started and not yet fully decoded and flushed
  bool any_frame = false;  // at least one frame was decoded to its end
};

Result<ZstdStream> open_zstd_stream(std::span<const std::uint8_t> body);

// Fills `out` with decompressed bytes as far as the body allows and gives their count; 0 at the
// end of the last frame. A body that ends inside a frame, or holds no frame at all, is
// "incomplete frame"; any other decoder failure is the library's error text.
Result<std::size_t> read_decompressed(ZstdStream& stream, std::span<std::uint8_t> out);

}  // namespace vantorin::payload
