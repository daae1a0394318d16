/*
 * Fills a 1 MiB tmpfs during an extraction and checks that the failed write keeps the previous
 * vantorin.exe and leaves no .old. It then checks that the same container installs once space is
 * freed.
 */
#include "payload/extract.hpp"

#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"
#include "testing/payload_builder.hpp"
#include "testing/sandbox.hpp"
#include "testing/small_disk.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vantorin::payload {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::StartsWith;

// An executable larger than the disk: the write fails part way, with the system's "no space"
// error, and nothing that was there before is lost; once space is freed, the next run completes.
TEST(ExtractPayload, ADiskThatFillsDuringTheWrite) {
  testing::SmallDisk disk("1m");
  // Mounting needs privileges; without them the test is skipped rather than failed.
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.why_not;
  const fs::path folder = disk.dir.path / "Vantorin";
  testing::write_file(folder / "vantorin.exe", "previous");
  const fs::path filler = disk.dir.path / "filler";
  // 600 KiB of filler on the 1 MiB disk leaves about 400 KiB, less than the 700 KiB executable, so
  // the write into vantorin.exe.new fails.
  testing::write_file(filler, std::string(600 * 1024, 'f'));

  const testing::Bytes app = testing::executable_like(700 * 1024, 21);
  const auto container = testing::build_container("3.0.0", app);
  // -1 matches no percentage, so the first one is always sent.
  std::int64_t last_pct = -1;
  const auto app_handle = shell::memory::make_app();

  const auto failed = extract_payload_from(container, folder, last_pct, app_handle);
  ASSERT_FALSE(failed) << "700 KiB fitted into the ~400 KiB left";
  EXPECT_THAT(failed.error().chain(), StartsWith("gravando vantorin.exe: "));
  // The chain ends with the system's no-space error number.
  EXPECT_THAT(failed.error().chain(), EndsWith("(os error 28)"));
  EXPECT_EQ(testing::read_file(folder / "vantorin.exe"), "previous");
  // The swap is never reached, so the previous executable was not moved aside.
  EXPECT_FALSE(fs::exists(folder / "vantorin.exe.old"));
  EXPECT_LT(last_pct, 100) << "a percentage of 100 went out for a write that failed";

  // Freeing the filler makes room for the whole executable; last_pct is reset so the retry reports
  // from its first percentage.
  fs::remove(filler);
  last_pct = -1;
  const auto done = extract_payload_from(container, folder, last_pct, app_handle);
  ASSERT_TRUE(done) << done.error().chain();
  EXPECT_EQ(testing::read_file(folder / "vantorin.exe"),
            std::string(reinterpret_cast<const char*>(app.data()), app.size()));
  EXPECT_FALSE(fs::exists(folder / "vantorin.exe.new"));
  EXPECT_FALSE(fs::exists(folder / "vantorin.exe.old"));
}

}  // namespace
}  // namespace vantorin::payload
