/*
 * Tests the SHA-256 helpers on bytes in memory and on files. Known digests must match between the
 * two forms, an unreadable path must give an error carrying the system's error number, and a large
 * file must be hashed without peak memory growing by anything near its size.
 */
#include "platform/digest.hpp"

#include "testing/peak_memory.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

namespace vantorin::platform {
namespace {

namespace fs = std::filesystem;

TEST(Sha256, KnownDigestsOfBytesAndFiles) {
  testing::TempDir dir;
  std::string pattern;  // four read blocks and a few bytes: the blocks join without a seam
  // The length is 256 * 1024 * 4 + 17 = 1,048,593 bytes. Byte i is (i * 7 + 3) % 256, for example
  // 3, 10, 17, …; because 7 is odd, every run of 256 bytes holds each value once.
  for (std::size_t i = 0; i < 256 * 1024 * 4 + 17; ++i) pattern += static_cast<char>((i * 7 + 3) % 256);
  const struct {
    std::string bytes;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {pattern, "5e46ca8454f624efef662babf78abdab93c98ee13e84d61915fe4146a8488ced"},
  };
  for (const auto& c : cases) {
    // Each digest is checked twice, once from the bytes and once from a file with the same
    // content.
    EXPECT_EQ(sha256_hex(c.bytes).value(), c.digest);
    const fs::path file = testing::write_file(dir.path / "f", c.bytes);
    EXPECT_EQ(sha256_file_hex(file).value(), c.digest);
  }
}

TEST(Sha256, FileThatCannotBeReadGivesTheSystemError) {
  testing::TempDir dir;
  const auto missing = sha256_file_hex(dir.path / "missing");
  ASSERT_FALSE(missing);
  // A missing path must give the not-found kind, and its message must end with the system's code
  // 2.
  EXPECT_TRUE(missing.error().is_not_found()) << missing.error().chain();
  EXPECT_TRUE(missing.error().message().ends_with("(os error 2)")) << missing.error().chain();
  // Hashing the folder itself also fails; only the presence of some system code in the message is
  // checked, not which one.
  const auto folder = sha256_file_hex(dir.path);
  ASSERT_FALSE(folder);
  EXPECT_NE(folder.error().message().find("(os error "), std::string::npos) << folder.error().chain();
}

TEST(Sha256, LargeFileIsReadInBlocks) {
  testing::TempDir dir;
  const fs::path file = dir.path / "zeros";
  testing::write_file(file, "");
  // 256u << 20 is 256 MiB.
  fs::resize_file(file, 256u << 20);  // sparse: no disk and no memory of its own
  const auto before = testing::peak_resident_bytes();
  EXPECT_EQ(sha256_file_hex(file).value(), "a6d72ac7690f53be6ae46ba88506bd97302a093f7108472bd9efc3cefda06484");
  // Peak resident memory may grow by under 32u << 20 = 32 MiB, an eighth of the file.
  EXPECT_LT(testing::peak_resident_bytes() - before, 32u << 20) << "the file was held in memory";
}

}  // namespace
}  // namespace vantorin::platform
