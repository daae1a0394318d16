/*
 * Checks that copy_file_replacing overwrites an existing destination, and that a missing source
 * fails with a not-found error.
 */
#include "platform/files.hpp"

#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

namespace vantorin::platform {
namespace {

TEST(CopyFileReplacing, ReplacesAnExistingFileAndReportsAMissingSource) {
  testing::TempDir dir;
  const auto from = testing::write_file(dir.path / "new.exe", "new contents");
  const auto to = testing::write_file(dir.path / "uninstall.exe", "old");
  ASSERT_TRUE(copy_file_replacing(from, to));
  EXPECT_EQ(testing::read_file(to), "new contents");
  const auto missing = copy_file_replacing(dir.path / "absent.exe", to);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is_not_found()) << missing.error().chain();
  // The failed copy leaves the destination as the earlier copy wrote it.
  EXPECT_EQ(testing::read_file(to), "new contents");
}

}  // namespace
}  // namespace vantorin::platform
