// The payload container header read from arbitrary bytes.

#include "fuzz_check.hpp"
#include "payload/header.hpp"
#include "support/text.hpp"

#include <cstddef>
#include <cstdint>

using vantorin::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto header = vantorin::payload::parse_payload_header(bytes);
  if (!header) {
    check(!header.error().message().empty(), "a refusal carries a message");
    return 0;
  }
  // A header that reads lies wholly inside the given bytes and describes them faithfully.
  check(size >= 20, "an accepted header has its 20 fixed bytes");
  check(header->data_offset == 20u + data[7], "the body starts after the version text");
  check(header->data_offset <= size, "the body starts inside the container");
  check(header->empty == ((data[6] & 1) != 0), "the empty flag is bit 0 of the flags");
  check(vantorin::sanitize_utf8(header->version) == header->version, "the version is valid UTF-8");
  return 0;
}
