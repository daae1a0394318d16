#include "payload/extract.hpp"

#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"
#include "testing/payload_builder.hpp"
#include "testing/sandbox.hpp"
#include "testing/small_volume.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vantorin::payload {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::StartsWith;

// An executable larger than the disk: the write fails part way, with the system's "no space"
// error, nothing that was there before is lost and no part of the new file stays; once there is
// room, the next run completes. The disk is a tmpfs the test mounts (Linux, root), or under Wine a
// folder on the small volume that VANTORIN_TEST_SMALL_DISK names.
TEST(ExtractPayload, ADiskThatFillsDuringTheWrite) {
  const testing::SmallVolume volume("1m");
  if (volume.folder.empty()) GTEST_SKIP() << volume.why_not;
  ASSERT_GT(volume.capacity, 0u);
  const fs::path folder = volume.folder / "Vantorin";
  testing::write_file(folder / "vantorin.exe", "previous");

  const testing::Bytes too_large = testing::executable_like(volume.capacity + 256 * 1024, 21);
  std::int64_t last_pct = -1;
  const auto app_handle = shell::memory::make_app();
  const auto failed = extract_payload_from(testing::build_container("3.0.0", too_large), folder, last_pct, app_handle);
  ASSERT_FALSE(failed) << "more than the whole volume fitted on it";
  EXPECT_THAT(failed.error().chain(), StartsWith("gravando vantorin.exe: "));
  EXPECT_THAT(failed.error().chain(), EndsWith(volume.no_space));
  EXPECT_EQ(testing::read_file(folder / "vantorin.exe"), "previous");
  EXPECT_FALSE(fs::exists(folder / "vantorin.exe.new")) << "a part of the new file stayed";
  EXPECT_FALSE(fs::exists(folder / "vantorin.exe.old"));
  EXPECT_LT(last_pct, 100) << "a percentage of 100 went out for a write that failed";

  const testing::Bytes app = testing::executable_like(64 * 1024, 22);
  last_pct = -1;
  const auto done = extract_payload_from(testing::build_container("3.0.0", app), folder, last_pct, app_handle);
  ASSERT_TRUE(done) << done.error().chain();
  EXPECT_EQ(testing::read_file(folder / "vantorin.exe"),
            std::string(reinterpret_cast<const char*>(app.data()), app.size()));
  EXPECT_FALSE(fs::exists(folder / "vantorin.exe.new"));
  EXPECT_FALSE(fs::exists(folder / "vantorin.exe.old"));
}

}  // namespace
}  // namespace vantorin::payload
