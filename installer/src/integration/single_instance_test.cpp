/*
 * Tests the guard across processes. A child run from VANTORIN_TEST_PROCESS takes the name and
 * creates a ready file; the test polls for that file before timing acquire_single_instance here.
 * In --try-mutex the child exits 0 when it got the name and 3 when it did not. Each test draws a
 * random name.
 */
#include "integration/single_instance.hpp"

#include "support/text.hpp"
#include "testing/sandbox.hpp"
#include "testing/test_child.hpp"

#include <gtest/gtest.h>

#include <random>

namespace vantorin::integration {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const fs::path test_process = fs::absolute(VANTORIN_TEST_PROCESS);

// A name of its own for each test, so that parallel runs never meet.
std::string unique_name() {
  return single_instance_mutex_name("com.vantorin.setup.test-" + std::to_string(std::random_device{}()));
}

TEST(SingleInstance, MutexNameIsLocalFollowedByTheIdentifier) {
  EXPECT_EQ(single_instance_mutex_name("com.vantorin.setup"), "Local\\com.vantorin.setup");
}

TEST(SingleInstance, TakesTheNameOnceTheFirstSetupEndsWithinTheLimit) {
  testing::TempDir root("vantorin-mutex");
  const auto name = unique_name();
  // The child keeps the name for 1000 ms after creating the ready file, then ends.
  testing::TestChild first(test_process, {"--hold-mutex-for", name, "1000", path_to_text(root.path / "ready")});
  ASSERT_TRUE(testing::poll_until([&] { return fs::exists(root.path / "ready"); }, 10s));

  const auto begin = Clock::now();
  EXPECT_TRUE(acquire_single_instance(name, 5000));
  const auto waited = Clock::now() - begin;
  // The bound is 500 ms, not 1000 ms, because part of the child's hold passes before begin is
  // taken.
  EXPECT_GE(waited, 500ms) << "the name was still held";
  EXPECT_LT(waited, 5000ms) << "taken when the first setup ended, not at the limit";
  release_single_instance();
}

TEST(SingleInstance, GivesUpAfterTheLimitWhileTheFirstKeepsRunning) {
  testing::TempDir root("vantorin-mutex");
  const auto name = unique_name();
  testing::TestChild first(test_process, {"--hold-mutex", name, path_to_text(root.path / "ready")});
  ASSERT_TRUE(testing::poll_until([&] { return fs::exists(root.path / "ready"); }, 10s));

  const auto begin = Clock::now();
  EXPECT_FALSE(acquire_single_instance(name, 5000));
  const auto waited = Clock::now() - begin;
  EXPECT_GE(waited, 5000ms);
  // The 5000 ms limit, one 150 ms pause and a last try, plus slack.
  EXPECT_LT(waited, 9000ms) << "the limit and one more try, with room for a loaded machine";
  // No exit code after a zero wait means the child is still running.
  EXPECT_FALSE(first.wait(0ms).has_value()) << "the first setup is not disturbed";
}

TEST(SingleInstance, ReleaseLetsANewProcessTakeTheNameAtOnce) {
  const auto name = unique_name();
  ASSERT_TRUE(acquire_single_instance(name, 0));
  // This process still holds the name, so the child's single try finds it taken and exits 3.
  EXPECT_EQ(testing::TestChild(test_process, {"--try-mutex", name, "0"}).wait(10s), 3);

  release_single_instance();
  release_single_instance();  // nothing held: nothing happens
  EXPECT_EQ(testing::TestChild(test_process, {"--try-mutex", name, "0"}).wait(10s), 0);
}

}  // namespace
}  // namespace vantorin::integration
