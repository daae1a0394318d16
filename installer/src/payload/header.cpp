#include "payload/header.hpp"

#include "payload/embedded.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

namespace vantorin::payload {

namespace {

template <class T>
T read_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(bytes[offset + i]) << (8 * i);
  return value;
}

}  // namespace

// The tests run in this order, so a short array reads as a bad magic and a wrong format version
// is reported before the length is looked at.
Result<PayloadHeader> parse_payload_header(std::span<const std::uint8_t> container) {
  constexpr std::uint8_t magic[] = {'V', 'T', 'P', 'K'};
  if (container.size() <= 7 || !std::equal(std::begin(magic), std::end(magic), container.begin()))
    return fail("payload corrompido (magic inválido)");
  const auto format = read_le<std::uint16_t>(container, 4);
  if (format != 1) return fail(fmt::format("payload de formato desconhecido (v{})", format));
  const std::size_t version_length = container[7];
  if (container.size() < version_length + 20) return fail("payload truncado");

  const auto version = container.subspan(8, version_length);
  return PayloadHeader{
      .version = sanitize_utf8({reinterpret_cast<const char*>(version.data()), version.size()}),
      .size = read_le<std::uint64_t>(container, 8 + version_length),
      .crc32 = read_le<std::uint32_t>(container, 16 + version_length),
      .empty = (container[6] & 0x01) != 0,
      .data_offset = version_length + 20,
  };
}

Result<PayloadHeader> payload_header() { return parse_payload_header(embedded_payload()); }

}  // namespace vantorin::payload
