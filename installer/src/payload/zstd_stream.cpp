#include "payload/zstd_stream.hpp"

#include <zstd.h>
#include <zstd_errors.h>

namespace vantorin::payload {

void ZstdStream::Free::operator()(ZSTD_DCtx_s* ctx) const { ZSTD_freeDCtx(ctx); }

Result<ZstdStream> open_zstd_stream(std::span<const std::uint8_t> body) {
  ZstdStream stream{.ctx = {}, .body = body};
  stream.ctx.reset(ZSTD_createDCtx());
  if (!stream.ctx) return fail(ZSTD_getErrorString(ZSTD_error_memory_allocation));
  return stream;
}

Result<std::size_t> read_decompressed(ZstdStream& stream, std::span<std::uint8_t> out) {
  ZSTD_outBuffer output{out.data(), out.size(), 0};
  ZSTD_inBuffer input{stream.body.data(), stream.body.size(), stream.consumed};
  while (output.pos < output.size) {
    const bool input_left = input.pos < input.size;
    if (!input_left && !stream.in_frame) {
      if (!stream.any_frame) return fail("incomplete frame");
      break;  // the end of the last frame
    }
    const auto before_in = input.pos;
    const auto before_out = output.pos;
    const std::size_t hint = ZSTD_decompressStream(stream.ctx.get(), &output, &input);
    stream.consumed = input.pos;
    if (ZSTD_isError(hint)) return fail(ZSTD_getErrorName(hint));
    stream.in_frame = hint != 0;
    if (hint == 0) stream.any_frame = true;
    // No input left, the frame unfinished and nothing more to flush: the body was cut short.
    if (input.pos == before_in && output.pos == before_out && !input_left)
      return fail("incomplete frame");
  }
  return output.pos;
}

}  // namespace vantorin::payload
