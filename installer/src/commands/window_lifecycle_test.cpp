/*
 * Drives `finish` through the dispatcher's handler, and `on_main_window_event` directly, against
 * the in-memory shell. ExitRecorder replaces the end of the process, so an exit only records its
 * code and time and the test keeps running. The fixture tests check that the exit comes at least
 * close_delay after the call, that exactly one closing event reaches the page, and whether the
 * copied recorder program was started. The other tests cover close requests and show_window when
 * the shell's operations fail.
 */
#include "commands/window_lifecycle.hpp"

#include "commands/dispatcher.hpp"
#include "platform/exit_process.hpp"
#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"
#include "testing/sandbox.hpp"
#include "testing/test_child.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>

namespace vantorin::commands {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Stands in for the end of the process: records the code and when it came.
struct ExitRecorder {
  std::mutex lock;
  std::condition_variable changed;
  std::optional<int> code;
  Clock::time_point when;

  ExitRecorder() {
    // While the hook is set, each platform::exit_process call lands here and returns instead of
    // ending the test program; the later code wins.
    platform::set_exit_process_hook([this](int c) {
      std::lock_guard guard(lock);
      code = c;
      when = Clock::now();
      changed.notify_all();
    });
  }
  // The hook is cleared so that a thread started by one test cannot reach a recorder that has
  // already been destroyed.
  ~ExitRecorder() { platform::set_exit_process_hook(nullptr); }
  std::optional<int> wait() {
    std::unique_lock guard(lock);
    // Waits at most five seconds; on a timeout the empty optional is returned, so a missing exit
    // fails the comparison instead of hanging the test.
    changed.wait_for(guard, std::chrono::seconds(5), [&] { return code.has_value(); });
    return code;
  }
};

struct FinishTest : ::testing::Test {
  testing::SandboxProfile profile;  // the test program lies outside its temporary folder
  // The install folder lies below the sandbox's home, so the test never touches the real profile.
  fs::path install = profile.home / "AppData" / "Local" / "Programs" / "Vantorin";
  fs::path record = install / "recorded-start.txt";
  SharedState state = std::make_shared<SetupState>();
  shell::AppHandle app = shell::memory::make_app();
  ExitRecorder exit;

  void SetUp() override {
    fs::create_directories(install);
    // The recorder stands in for the application; the launch test reads what it writes to
    // recorded-start.txt: its own path on the first line, its working folder on the second, then
    // one line per argument.
    fs::copy_file(VANTORIN_ARGUMENT_RECORDER, install / "vantorin.exe");
  }
  // Calls finish as the page does; gives the time of the call.
  Clock::time_point call_finish(RunMode mode, bool launch) {
    state->mode = mode;
    const auto start = Clock::now();
    // The call goes through the same handler the page uses, so argument checking and the answer
    // are covered too.
    const auto answer = shell::memory::invoke(make_invoke_handler(state), app, "finish", {{"launch", launch}});
    // The command must answer null, a repeated call as well.
    EXPECT_TRUE(answer && *answer && (*answer)->is_null());
    return start;
  }
  void expect_delayed_exit(Clock::time_point start) {
    EXPECT_EQ(exit.wait(), 0);
    // 210 ms is close_delay; the exit hook runs on the delay thread, so `when` cannot come
    // earlier.
    EXPECT_GE(exit.when - start, std::chrono::milliseconds(210));
    const auto events = shell::memory::events(app);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "app://closing");
    EXPECT_EQ(events[0].payload, "null");
    // The process ends; the window is not destroyed first.
    EXPECT_TRUE(shell::memory::window_calls(app).empty());
  }
};

TEST_F(FinishTest, LaunchStartsTheApplicationFromTheInstallFolderThenEndsAfterTheDelay) {
  state->install_dir = install;
  const auto start = call_finish(RunMode::install, true);
  expect_delayed_exit(start);
  // The started program runs on its own and may write its record after the exit was recorded,
  // hence the long poll.
  ASSERT_TRUE(testing::poll_until([&] { return fs::exists(record); }, std::chrono::seconds(20)));
  std::istringstream lines(testing::read_file(record));
  std::string program, folder, extra;
  std::getline(lines, program);
  std::getline(lines, folder);
  EXPECT_TRUE(fs::equivalent(text_to_path(program), install / "vantorin.exe"));
  EXPECT_TRUE(fs::equivalent(text_to_path(folder), install));
  // A third line would mean an argument was passed.
  EXPECT_FALSE(std::getline(lines, extra)) << "no arguments expected, got " << extra;
}

// Each case blocks the launch for one reason alone: no `launch`, no accepted folder, or a removal.
TEST_F(FinishTest, NothingIsStartedWithoutLaunchWithoutAnAcceptedFolderOrInARemoval) {
  struct Case {
    RunMode mode;
    bool launch;
    bool folder_accepted;
  };
  for (const Case c : {Case{RunMode::install, false, true}, Case{RunMode::install, true, false},
                       Case{RunMode::uninstall, true, true}}) {
    exit.code.reset();
    shell::memory::clear_records(app);
    // A new state gives a fresh `finishing` flag; with the old one every call after the first
    // would return at once.
    state = std::make_shared<SetupState>();  // a process of its own
    if (c.folder_accepted) state->install_dir = install;
    else state->install_dir.reset();
    const auto start = call_finish(c.mode, c.launch);
    expect_delayed_exit(start);
  }
  // Longer than close_delay, so a program that had been started would have had time to write its
  // record.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(record));
}

// A double click on the done screen: the second call answers, and starts and closes nothing.
TEST_F(FinishTest, OnlyTheFirstCallDoesAnything) {
  state->install_dir = install;
  const auto start = call_finish(RunMode::install, false);
  // The second call asks for a launch; it must still answer null, and a record would show that it
  // ran.
  call_finish(RunMode::install, true);
  expect_delayed_exit(start);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(record)) << "the second call started the application";
}

TEST_F(FinishTest, AMissingApplicationIsIgnored) {
  // start_detached then fails; finish ignores that and still closes and exits.
  fs::remove(install / "vantorin.exe");
  state->install_dir = install;
  expect_delayed_exit(call_finish(RunMode::install, true));
}

TEST_F(FinishTest, WithoutTheWindowTheProcessEndsAtOnceAndThePageIsNotTold) {
  ASSERT_TRUE(shell::destroy_window(app, "main"));
  for (const RunMode mode : {RunMode::install, RunMode::uninstall}) {
    exit.code.reset();
    shell::memory::clear_records(app);
    state = std::make_shared<SetupState>();
    call_finish(mode, false);
    // With no window, close_and_exit ends the process inside the handler, so the code is already
    // set when invoke returns.
    EXPECT_EQ(exit.code, 0) << mode_name(mode);  // already, before finish answered
    EXPECT_TRUE(shell::memory::events(app).empty());
  }
}

TEST_F(FinishTest, LaunchMustBeABoolean) {
  const auto handler = make_invoke_handler(state);
  const auto missing = shell::memory::invoke(handler, app, "finish", nlohmann::json::object());
  ASSERT_TRUE(missing && !*missing);
  // The missing argument is refused with a message naming the argument and the command.
  EXPECT_TRUE(missing->error().chain().starts_with("invalid args `launch` for command `finish`: "))
      << missing->error().chain();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // 300 ms is well past close_delay, so no closing sequence was started.
  EXPECT_FALSE(exit.code.has_value());
}

using shell::memory::WindowCall;

TEST(MainWindowEvents, FirstCloseRequestClosesOnceAfterTheDelay) {
  const auto app = shell::memory::make_app();
  CloseState state;
  const shell::WindowEvent close{"main", shell::WindowEventKind::close_requested};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(on_main_window_event(app, close, state), shell::CloseAnswer::prevent);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // A request 50 ms later, still inside the delay, is refused as well and starts nothing.
  EXPECT_EQ(on_main_window_event(app, close, state), shell::CloseAnswer::prevent);
  EXPECT_TRUE(shell::has_window(app, "main"));
  while (shell::has_window(app, "main") && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The window disappears only when the delay thread destroys it.
  EXPECT_GE(std::chrono::steady_clock::now() - start, close_delay);
  const auto events = shell::memory::events(app);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "app://closing");
  EXPECT_EQ(events[0].payload, "null");
  // Exactly one destroy, although two close requests came.
  EXPECT_EQ(shell::memory::window_calls(app), (std::vector<WindowCall>{{"destroy", "main"}}));
}

TEST(MainWindowEvents, WithoutMainWindowTheRequestIsRefusedAndNothingHappens) {
  const auto app = shell::memory::make_app();
  ASSERT_TRUE(shell::destroy_window(app, "main"));
  shell::memory::clear_records(app);
  CloseState state;
  const shell::WindowEvent close{"main", shell::WindowEventKind::close_requested};
  EXPECT_EQ(on_main_window_event(app, close, state), shell::CloseAnswer::prevent);
  // The flag is set before the window check, so a later request would also be refused.
  EXPECT_TRUE(state.closing_started);
  EXPECT_TRUE(shell::memory::events(app).empty());
  // Events other than a close request pass through with `allow`.
  EXPECT_EQ(on_main_window_event(app, {"main", shell::WindowEventKind::destroyed}, state),
            shell::CloseAnswer::allow);
}

TEST(ShowWindow, ShowsAndFocusesEvenWhenTheShellFails) {
  auto state = std::make_shared<SetupState>();
  const auto handler = make_invoke_handler(state);
  const auto app = shell::memory::make_app();
  // Every shell operation now fails; the command still answers null and tries focus after show has
  // failed.
  shell::memory::fail_operations(app, true);
  const auto answer = shell::memory::invoke(handler, app, "show_window", nlohmann::json::object());
  ASSERT_TRUE(answer && *answer);
  EXPECT_TRUE(answer->value().is_null());
  EXPECT_EQ(shell::memory::window_calls(app),
            (std::vector<WindowCall>{{"show", "main"}, {"focus", "main"}}));
}

}  // namespace
}  // namespace vantorin::commands
