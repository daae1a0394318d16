/*
 * Tests the main window's close handling on the in-memory shell: a first close request starts the
 * delayed closing sequence exactly once, a request with no "main" window only marks the state, and
 * show_window still shows and focuses when every shell operation fails. Each close test passes its
 * own CloseState, not the process-wide one.
 */
#include "commands/main_window_events.hpp"

#include "commands/closing.hpp"
#include "commands/dispatcher.hpp"
#include "shell/memory/memory_host.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace vantorin::commands {
namespace {

using shell::memory::WindowCall;

TEST(MainWindowEvents, FirstCloseRequestClosesOnceAfterTheDelay) {
  const auto app = shell::memory::make_app();
  CloseState state;
  const shell::WindowEvent close{"main", shell::WindowEventKind::close_requested};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(on_main_window_event(app, close, state), shell::CloseAnswer::prevent);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // A second request 50 ms later is refused and must not start a second sequence; the single
  // recorded event and single destroy below prove it.
  EXPECT_EQ(on_main_window_event(app, close, state), shell::CloseAnswer::prevent);
  EXPECT_TRUE(shell::has_window(app, "main"));
  // Polls for up to 5 seconds until the window is gone, then checks that this took at least
  // close_delay from the first request.
  while (shell::has_window(app, "main") && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(std::chrono::steady_clock::now() - start, close_delay);
  const auto events = shell::memory::events(app);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "app://closing");
  EXPECT_EQ(events[0].payload, "null");
  EXPECT_EQ(shell::memory::window_calls(app), (std::vector<WindowCall>{{"destroy", "main"}}));
}

TEST(MainWindowEvents, WithoutMainWindowTheRequestIsRefusedAndNothingHappens) {
  const auto app = shell::memory::make_app();
  ASSERT_TRUE(shell::destroy_window(app, "main"));
  shell::memory::clear_records(app);
  CloseState state;
  const shell::WindowEvent close{"main", shell::WindowEventKind::close_requested};
  EXPECT_EQ(on_main_window_event(app, close, state), shell::CloseAnswer::prevent);
  // The flag is set even though nothing was scheduled, so every later close request is refused as
  // well.
  EXPECT_TRUE(state.closing_started);
  EXPECT_TRUE(shell::memory::events(app).empty());
  // Events other than a close request are always allowed through.
  EXPECT_EQ(on_main_window_event(app, {"main", shell::WindowEventKind::destroyed}, state),
            shell::CloseAnswer::allow);
}

TEST(ShowWindow, ShowsAndFocusesEvenWhenTheShellFails) {
  auto state = std::make_shared<SetupState>();
  const auto handler = make_invoke_handler(state);
  const auto app = shell::memory::make_app();
  // Every shell operation now fails, yet the command still answers null and both calls are
  // recorded.
  shell::memory::fail_operations(app, true);
  const auto answer = shell::memory::invoke(handler, app, "show_window", nlohmann::json::object());
  ASSERT_TRUE(answer && *answer);
  EXPECT_TRUE(answer->value().is_null());
  EXPECT_EQ(shell::memory::window_calls(app),
            (std::vector<WindowCall>{{"show", "main"}, {"focus", "main"}}));
}

}  // namespace
}  // namespace vantorin::commands
