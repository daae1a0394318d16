#pragma once
// Builds payload containers for tests and benchmarks: headers with any field values, zstd frames
// with content checksums, and executable-like data (mixed compressible content, not all zeros).
// Header-only: only the programs that use it link zstd and zlib.

#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vantorin::testing {

using Bytes = std::vector<std::uint8_t>;

inline std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::uint32_t crc32_of(std::span<const std::uint8_t> data) {
  return static_cast<std::uint32_t>(::crc32(::crc32(0, nullptr, 0), data.data(),
                                            static_cast<uInt>(data.size())));
}

// The 20 + L header bytes; `version` may hold any bytes.
inline Bytes container_header(std::string_view version, std::uint64_t size, std::uint32_t crc,
                              std::uint8_t flags = 0, std::uint16_t format = 1) {
  Bytes out;
  out.reserve(20 + version.size());
  const auto put = [&out](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  for (char c : std::string_view("VTPK")) out.push_back(static_cast<std::uint8_t>(c));
  put(format, 2);
  put(flags, 1);
  put(version.size(), 1);
  for (char c : version) out.push_back(static_cast<std::uint8_t>(c));
  put(size, 8);
  put(crc, 4);
  return out;
}

// One zstd frame with a content checksum.
inline Bytes zstd_frame(std::span<const std::uint8_t> data, int level = 3) {
  ZSTD_CCtx* cctx = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, level);
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
  Bytes out(ZSTD_compressBound(data.size()));
  const std::size_t n = ZSTD_compress2(cctx, out.data(), out.size(), data.data(), data.size());
  ZSTD_freeCCtx(cctx);
  if (ZSTD_isError(n)) throw std::runtime_error(ZSTD_getErrorName(n));
  out.resize(n);
  return out;
}

// One frame streamed without a declared content size, so its header asks for the whole
// 2^window_log window whatever the data's size.
inline Bytes zstd_frame_with_window(std::span<const std::uint8_t> data, int window_log) {
  ZSTD_CCtx* cctx = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_windowLog, window_log);
  Bytes out(ZSTD_compressBound(data.size()) + 64);
  ZSTD_inBuffer in{data.data(), data.size(), 0};
  ZSTD_outBuffer o{out.data(), out.size(), 0};
  // Input handed over with "continue" first: a single "end" call would declare its size.
  std::size_t left = ZSTD_compressStream2(cctx, &o, &in, ZSTD_e_continue);
  ZSTD_inBuffer none{nullptr, 0, 0};
  if (!ZSTD_isError(left)) left = ZSTD_compressStream2(cctx, &o, &none, ZSTD_e_end);
  ZSTD_freeCCtx(cctx);
  if (ZSTD_isError(left) || left != 0) throw std::runtime_error("zstd_frame_with_window failed");
  out.resize(o.pos);
  return out;
}

inline Bytes concat(std::initializer_list<std::span<const std::uint8_t>> parts) {
  Bytes out;
  for (auto part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A well-formed container holding `app` as one frame.
inline Bytes build_container(std::string_view version, std::span<const std::uint8_t> app) {
  return concat({container_header(version, app.size(), crc32_of(app)), zstd_frame(app)});
}

// Deterministic data that compresses about as an executable does: blocks of random bytes, of
// code-like bytes from a small alphabet, of repeated text, and of zeros.
inline Bytes executable_like(std::size_t size, std::uint64_t seed = 0x9E3779B97F4A7C15ull) {
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  static constexpr std::string_view text =
      "GetProcAddress LoadLibraryW CreateFileW vantorin::install step payload ok ";
  static constexpr std::uint8_t code[] = {0x48, 0x89, 0x8B, 0xE8, 0xC3, 0x55, 0x5D, 0x0F,
                                          0x85, 0x84, 0x24, 0x44, 0x4C, 0x83, 0xEC, 0x00};
  Bytes out(size);
  for (std::size_t pos = 0; pos < size;) {
    const std::size_t block = std::min<std::size_t>(4096, size - pos);
    const auto kind = next() % 10;
    for (std::size_t i = 0; i < block; ++i) {
      std::uint8_t byte = 0;
      if (kind < 3) byte = static_cast<std::uint8_t>(next());
      else if (kind < 7) byte = code[next() % sizeof code];
      else if (kind < 9) byte = static_cast<std::uint8_t>(text[(pos + i) % text.size()]);
      out[pos + i] = byte;
    }
    pos += block;
  }
  return out;
}

}  // namespace vantorin::testing
