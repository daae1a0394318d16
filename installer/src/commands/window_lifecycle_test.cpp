#include "commands/self_update_commands.hpp"
#include "commands/window_lifecycle.hpp"

#include "platform/exit_process.hpp"
#include "shell/memory/memory_host.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace vantorin::commands {
namespace {

using namespace std::chrono;
namespace memory = shell::memory;

// Catches the process exit: the code, and when it came. The promise is shared with the hook, which
// may still be returning on the exit thread when the test moves on.
struct ExitWatch {
  using Exit = std::pair<int, steady_clock::time_point>;
  std::shared_ptr<std::promise<Exit>> exited = std::make_shared<std::promise<Exit>>();
  std::future<Exit> result = exited->get_future();
  ExitWatch() {
    platform::set_exit_process_hook(
        [exited = exited](int code) { exited->set_value({code, steady_clock::now()}); });
  }
  ~ExitWatch() { platform::set_exit_process_hook(nullptr); }
};

TEST(SelfUpdateExit, ClosingEventThenExitZeroAfterTheDelay) {
  for (const bool failing : {false, true}) {
    ExitWatch watch;
    const auto app = memory::make_app();
    memory::fail_operations(app, failing);  // a failed emit changes nothing
    const auto start = steady_clock::now();
    EXPECT_TRUE(hand_over_to_new_setup(app));
    ASSERT_EQ(memory::events(app).size(), 1u);
    EXPECT_EQ(memory::events(app)[0].name, "app://closing");
    EXPECT_EQ(memory::events(app)[0].payload, "null");
    ASSERT_EQ(watch.result.wait_for(seconds(5)), std::future_status::ready);
    const auto [code, at] = watch.result.get();
    EXPECT_EQ(code, 0);
    EXPECT_GE(at - start, milliseconds(205));
    EXPECT_LT(at - start, milliseconds(1500));
    EXPECT_TRUE(memory::window_calls(app).empty()) << "the window is left to the process end";
  }
}

TEST(SelfUpdateExit, WithoutTheMainWindowTheProcessEndsAtOnce) {
  ExitWatch watch;
  const auto app = memory::make_app();
  ASSERT_TRUE(shell::destroy_window(app, "main"));
  memory::clear_records(app);
  EXPECT_FALSE(hand_over_to_new_setup(app));
  ASSERT_EQ(watch.result.wait_for(seconds(0)), std::future_status::ready) << "ended on the caller's thread";
  EXPECT_EQ(watch.result.get().first, 0);
  EXPECT_TRUE(memory::events(app).empty());
}

}  // namespace
}  // namespace vantorin::commands
