#pragma once
// The payload container: "VTPK", format version, flags, version text, size, CRC-32, then the
// application executable as zstd frames. All integers are little-endian.

#include "support/error.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vantorin::payload {

struct PayloadHeader {
  std::string version;      // UTF-8; malformed bytes become U+FFFD
  std::uint64_t size = 0;   // length of the decompressed executable
  std::uint32_t crc32 = 0;  // CRC-32 (zlib) of the decompressed executable
  bool empty = false;       // flag bit 0: a build without the application
  std::size_t data_offset = 0;  // where the zstd body starts
};

// Reads the header of a whole container; nothing but the given bytes is read.
Result<PayloadHeader> parse_payload_header(std::span<const std::uint8_t> container);

// The header of the container embedded in this program, parsed anew at every call.
Result<PayloadHeader> payload_header();

}  // namespace vantorin::payload
