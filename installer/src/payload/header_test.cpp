/*
 * Tests for parse_payload_header and the embedded container. They check the order in which
 * malformed headers are rejected, the decoding of each little-endian field, and the boundary
 * lengths that still parse. They also check that the program's embedded bytes match the container
 * file the build picked.
 */
#include "payload/header.hpp"

#include "payload/embedded.hpp"
#include "testing/payload_builder.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

namespace vantorin::payload {
namespace {

using testing::Bytes;
using testing::container_header;

// One malformed container, paired with the exact error chain it must produce.
struct BadHeader {
  const char* name;
  Bytes bytes;
  const char* message;
};

// Pads with zero bytes, or cuts, to exactly `size`. Padding an eight-byte prefix to 40 bytes
// leaves only the magic or the format as possible failures.
Bytes sized(Bytes bytes, std::size_t size) {
  bytes.resize(size, 0);
  return bytes;
}

TEST(ParsePayloadHeader, RejectsWithTheFirstTestThatFails) {
  const std::string v255(255, 'v');
  // Each case sits just past a boundary. Seven bytes fail the `size <= 7` test even with a correct
  // magic. The 274- and 19-byte cases are one byte short of version length + 20 (275 and 20).
  const BadHeader cases[] = {
      {"empty", {}, "payload corrompido (magic inválido)"},
      {"seven bytes with the magic", {'V', 'T', 'P', 'K', 1, 0, 0}, "payload corrompido (magic inválido)"},
      {"other magic", sized({'V', 'T', 'P', 'X', 1, 0, 0, 0}, 40), "payload corrompido (magic inválido)"},
      {"format 0", sized({'V', 'T', 'P', 'K', 0, 0, 0, 0}, 40), "payload de formato desconhecido (v0)"},
      // A wrong format version is reported before the length is looked at.
      {"format 2, short", {'V', 'T', 'P', 'K', 2, 0, 0, 200}, "payload de formato desconhecido (v2)"},
      {"format 258", sized({'V', 'T', 'P', 'K', 2, 1, 0, 0}, 40), "payload de formato desconhecido (v258)"},
      {"L 255 in 274 bytes", sized(container_header(v255, 0, 0), 274), "payload truncado"},
      {"L 0 in 19 bytes", sized(container_header("", 0, 0), 19), "payload truncado"},
  };
  // The cases use one check each, so a failure names the case through SCOPED_TRACE.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto header = parse_payload_header(c.bytes);
    ASSERT_FALSE(header);
    EXPECT_EQ(header.error().chain(), c.message);  // no context phrases around it
  }
}

TEST(ParsePayloadHeader, DecodesEveryField) {
  // A five-byte version gives data_offset 5 + 20 = 25. Flags 0xFE set every bit but bit 0, so the
  // container is not marked empty.
  const auto bytes = testing::concat(
      {container_header("1.4.0", 0x0102030405060708ull, 0xDEADBEEF, 0xFE), testing::as_bytes("body")});
  const auto header = parse_payload_header(bytes);
  ASSERT_TRUE(header) << header.error().chain();
  EXPECT_EQ(header->version, "1.4.0");
  EXPECT_EQ(header->size, 0x0102030405060708ull);
  EXPECT_EQ(header->crc32, 0xDEADBEEFu);
  EXPECT_FALSE(header->empty);  // only bit 0 counts
  EXPECT_EQ(header->data_offset, 25u);
}

TEST(ParsePayloadHeader, EdgeCasesThatParse) {
  const std::string v255(255, 'v');
  // The largest version length, 255, still parses; the body starts at 255 + 20 = 275.
  const auto longest = parse_payload_header(container_header(v255, 0, 0));  // 275 bytes, empty body
  ASSERT_TRUE(longest);
  EXPECT_EQ(longest->version, v255);
  EXPECT_EQ(longest->data_offset, 275u);

  const auto placeholder = parse_payload_header(container_header("", 0, 0, 0x01));
  ASSERT_TRUE(placeholder);
  EXPECT_TRUE(placeholder->empty);
  EXPECT_EQ(placeholder->version, "");
  EXPECT_EQ(placeholder->data_offset, 20u);

  // The lone 0xFF byte comes back as the three bytes of U+FFFD.
  const auto malformed = parse_payload_header(container_header("1.\xFF.0", 0, 0));
  ASSERT_TRUE(malformed);
  EXPECT_EQ(malformed->version, "1.\xEF\xBF\xBD.0");
}

// The program's own container is the file the build chose, byte for byte.
TEST(EmbeddedPayload, IsTheContainerFileTheBuildChose) {
  const auto expected = testing::read_file(VANTORIN_TEST_EMBEDDED_PAYLOAD);
  const auto embedded = embedded_payload();
  ASSERT_EQ(embedded.size(), expected.size());
  EXPECT_TRUE(std::equal(embedded.begin(), embedded.end(), testing::as_bytes(expected).begin()));

  // payload_header parses the embedded bytes anew. It must agree with a direct parse of the file,
  // whether that parse succeeds or fails.
  const auto header = payload_header();
  const auto direct = parse_payload_header(testing::as_bytes(expected));
  ASSERT_EQ(header.has_value(), direct.has_value());
  if (header) {
    EXPECT_EQ(header->version, direct->version);
    EXPECT_EQ(header->empty, direct->empty);
  } else {
    EXPECT_EQ(header.error().chain(), direct.error().chain());
  }
}

}  // namespace
}  // namespace vantorin::payload
