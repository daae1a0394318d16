#include "integration/self_removal.hpp"

#include "support/text.hpp"
#include "testing/sandbox.hpp"
#include "testing/test_child.hpp"

#include <gtest/gtest.h>

namespace vantorin::integration {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The running executable schedules the removal of its own folder and ends; the command deletes
// both a moment later.
void expect_removed_after_exit(const std::string& folder_name) {
  testing::TempDir root("vantorin-self-removal");
  const fs::path folder = root.path / text_to_path(folder_name);
  const fs::path exe = folder / fs::path(VANTORIN_TEST_PROCESS).filename();
  fs::create_directories(folder);
  fs::copy_file(fs::absolute(VANTORIN_TEST_PROCESS), exe);
  testing::write_file(folder / "inner" / "left-over.txt", "x");

  testing::TestChild setup(exe, {"--self-remove"});
  EXPECT_EQ(setup.wait(2s), 0) << "schedule_self_removal must return at once";
  EXPECT_TRUE(testing::poll_until([&] { return !fs::exists(folder); }, 30s));
  EXPECT_TRUE(fs::exists(root.path));
}

TEST(ScheduleSelfRemoval, DeletesTheExecutableAndTheFolderAfterTheProcessEnded) {
#ifdef _WIN32
  expect_removed_after_exit("staged copy & co");
#else
  // The paths reach the shell as arguments: none of this is run.
  expect_removed_after_exit(R"(staged "copy" $(touch pwned) `id` 'q' %PATH% ; &)");
  EXPECT_FALSE(fs::exists("/pwned"));
#endif
}

}  // namespace
}  // namespace vantorin::integration
