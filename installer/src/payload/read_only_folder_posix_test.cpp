/*
 * Checks that extracting into a folder that cannot be written fails while creating the new
 * executable beside the old one, and that the old executable keeps its content.
 */
#include "payload/extract.hpp"

#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"
#include "testing/payload_builder.hpp"
#include "testing/resisting_file.hpp"
#include "testing/sandbox.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

namespace vantorin::payload {
namespace {

namespace fs = std::filesystem;

using testing::set_immutable;

TEST(ExtractPayload, AReadOnlyFolder) {
  testing::TempDir dir;
  const auto folder = dir.path / "Vantorin";
  testing::write_file(folder / "vantorin.exe", "previous");
  // Root is not held back by permission bits, so as root the folder is made immutable instead, and
  // the test is skipped where the file system has no such attribute.
  if (::geteuid() == 0) {
    if (!set_immutable(folder, true)) GTEST_SKIP() << "no immutable attribute on this file system";
  } else {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  }
  std::int64_t last_pct = -1;
  const auto result = extract_payload_from(testing::build_container("1", testing::as_bytes("app")),
                                           folder, last_pct, shell::memory::make_app());
  // Write access comes back before any assertion, because a failed ASSERT returns from the test at
  // once.
  set_immutable(folder, false);
  fs::permissions(folder, fs::perms::owner_all);
  ASSERT_FALSE(result);
  // The error chain names the ".new" file beside the executable, the first file the extraction
  // creates.
  EXPECT_THAT(result.error().chain(),
              ::testing::StartsWith("criando " + path_to_text(folder / "vantorin.exe.new") + ": "));
  EXPECT_EQ(testing::read_file(folder / "vantorin.exe"), "previous");
}

}  // namespace
}  // namespace vantorin::payload
