#include "commands/self_update_commands.hpp"

#include "platform/exit_process.hpp"
#include "shell/memory/memory_host.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>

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
    auto closing_at = std::make_shared<std::optional<steady_clock::time_point>>();
    memory::observe_events(app, [closing_at](const memory::RecordedEvent&) { *closing_at = steady_clock::now(); });
    EXPECT_TRUE(close_for_self_update(app));
    ASSERT_EQ(memory::events(app).size(), 1u);
    EXPECT_EQ(memory::events(app)[0].name, "app://closing");
    EXPECT_EQ(memory::events(app)[0].payload, "null");
    ASSERT_TRUE(*closing_at);
    ASSERT_EQ(watch.result.wait_for(seconds(10)), std::future_status::ready);
    const auto [code, at] = watch.result.get();
    EXPECT_EQ(code, 0);
    // The page's fade needs the whole delay after the event (the clock may round a little); the
    // upper bound only says that the exit came, with room for a loaded machine.
    EXPECT_GE(at - **closing_at, milliseconds(205));
    EXPECT_LT(at - **closing_at, seconds(3));
    EXPECT_TRUE(memory::window_calls(app).empty()) << "the window is left to the process end";
  }
}

TEST(SelfUpdateExit, WithoutTheMainWindowTheProcessEndsAtOnce) {
  ExitWatch watch;
  const auto app = memory::make_app();
  ASSERT_TRUE(shell::destroy_window(app, "main"));
  memory::clear_records(app);
  EXPECT_FALSE(close_for_self_update(app));
  ASSERT_EQ(watch.result.wait_for(seconds(0)), std::future_status::ready) << "ended on the caller's thread";
  EXPECT_EQ(watch.result.get().first, 0);
  EXPECT_TRUE(memory::events(app).empty());
}

}  // namespace
}  // namespace vantorin::commands
