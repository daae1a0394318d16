#include "integration/self_removal.hpp"

#include "testing/sandbox.hpp"
#include "testing/test_child.hpp"

#include <gtest/gtest.h>

namespace vantorin::integration {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// cmd would expand %NAME% inside the quotes, so such a path is refused and nothing is started.
TEST(ScheduleSelfRemoval, RefusesAPathThatCmdWouldExpand) {
  testing::TempDir root("vantorin-self-removal");
  const fs::path folder = root.path / "100%TEMP%";
  const fs::path exe = folder / "uninstall.exe";
  fs::create_directories(folder);
  fs::copy_file(fs::absolute(VANTORIN_TEST_PROCESS), exe);

  testing::TestChild setup(exe, {"--self-remove"});
  EXPECT_EQ(setup.wait(10s), 4);
  EXPECT_TRUE(fs::exists(exe));
}

}  // namespace
}  // namespace vantorin::integration
