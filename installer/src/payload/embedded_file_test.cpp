#include "payload/embedded_file.hpp"

#include "payload/embedded.hpp"
#include "payload/header.hpp"
#include "payload/zstd_stream.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vantorin::payload {
namespace {

// The place found for the embedded container in the program's own file (from the ELF segments or
// the PE section table) holds exactly the container's bytes, and the stream over its body reads
// from there; a body elsewhere in memory is read in memory.
TEST(EmbeddedFile, TheProgramFileHoldsTheEmbeddedContainer) {
  const auto container = embedded_payload();
  auto file = open_embedded_file();
  ASSERT_TRUE(file.has_value());
  std::vector<std::uint8_t> bytes(container.size() + 16);
  auto read = read_embedded_file(*file, 0, bytes);
  ASSERT_TRUE(read) << read.error().chain();
  ASSERT_GE(*read, container.size());
  EXPECT_TRUE(std::equal(container.begin(), container.end(), bytes.begin()));

  auto header = parse_payload_header(container);
  ASSERT_TRUE(header) << header.error().chain();
  const auto body = container.subspan(header->data_offset);
  auto stream = open_zstd_stream(body);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->file.has_value(), !body.empty());

  const std::vector<std::uint8_t> copy(body.begin(), body.end());
  auto in_memory = open_zstd_stream(copy);
  ASSERT_TRUE(in_memory);
  EXPECT_FALSE(in_memory->file.has_value());
}

}  // namespace
}  // namespace vantorin::payload
