#include "payload/zstd_stream.hpp"

#include "payload/embedded.hpp"

#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <cstring>

namespace vantorin::payload {

void ZstdStream::Free::operator()(ZSTD_DCtx_s* ctx) const { ZSTD_freeDCtx(ctx); }

namespace {

// How many leading bytes of the body must read the same from the file as from the image before
// the file is trusted: enough to tell a replaced file, few enough to touch one or two pages.
constexpr std::size_t file_check_size = 4096;

// The program's file, when `body` lies inside the embedded container and the file holds the same
// bytes there.
void use_program_file(ZstdStream& stream) {
  const auto container = embedded_payload();
  const auto* start = stream.body.data();
  if (stream.body.empty() || start < container.data() ||
      start + stream.body.size() > container.data() + container.size()) {
    return;
  }
  auto file = open_embedded_file();
  if (!file) return;
  const std::uint64_t at = static_cast<std::uint64_t>(start - container.data());
  const std::size_t check = std::min(stream.body.size(), file_check_size);
  std::vector<std::uint8_t> head(check);
  auto read = read_embedded_file(*file, at, head);
  if (!read || *read != check || std::memcmp(head.data(), start, check) != 0) return;
  stream.file.emplace(std::move(*file));
  stream.file_body_at = at;
  stream.chunk.reserve(ZSTD_DStreamInSize());
}

// The body's bytes that the decoder has not taken yet: the rest of the body in memory, or the
// rest of the current chunk of the file (the next chunk once it is used up).
Result<std::span<const std::uint8_t>> pending_input(ZstdStream& stream) {
  if (!stream.file) return stream.body.subspan(stream.consumed);
  if (stream.chunk_used == stream.chunk.size() && stream.consumed < stream.body.size()) {
    const std::size_t want =
        std::min<std::size_t>(ZSTD_DStreamInSize(), stream.body.size() - stream.consumed);
    stream.chunk.resize(want);
    auto n = read_embedded_file(*stream.file, stream.file_body_at + stream.consumed, stream.chunk);
    if (!n) return fail(std::move(n).error());
    stream.chunk.resize(*n);
    stream.chunk_used = 0;
  }
  return std::span<const std::uint8_t>(stream.chunk).subspan(stream.chunk_used);
}

}  // namespace

Result<ZstdStream> open_zstd_stream(std::span<const std::uint8_t> body) {
  ZstdStream stream;
  stream.body = body;
  stream.ctx.reset(ZSTD_createDCtx());
  if (!stream.ctx) return fail(ZSTD_getErrorString(ZSTD_error_memory_allocation));
  use_program_file(stream);
  return stream;
}

Result<std::size_t> read_decompressed(ZstdStream& stream, std::span<std::uint8_t> out) {
  ZSTD_outBuffer output{out.data(), out.size(), 0};
  while (output.pos < output.size) {
    auto pending = pending_input(stream);
    if (!pending) return fail(std::move(pending).error());
    ZSTD_inBuffer input{pending->data(), pending->size(), 0};
    const bool input_left = input.pos < input.size;
    if (!input_left && !stream.in_frame) {
      if (!stream.any_frame) return fail("incomplete frame");
      break;  // the end of the last frame
    }
    const auto before_out = output.pos;
    const std::size_t hint = ZSTD_decompressStream(stream.ctx.get(), &output, &input);
    stream.consumed += input.pos;
    stream.chunk_used += stream.file ? input.pos : 0;
    if (ZSTD_isError(hint)) return fail(ZSTD_getErrorName(hint));
    stream.in_frame = hint != 0;
    if (hint == 0) stream.any_frame = true;
    // No input left, the frame unfinished and nothing more to flush: the body was cut short.
    if (input.pos == 0 && output.pos == before_out && !input_left) return fail("incomplete frame");
  }
  return output.pos;
}

}  // namespace vantorin::payload
