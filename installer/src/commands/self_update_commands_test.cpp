/*
 * Tests the two self-update commands through the dispatcher on the in-memory shell. CommandFixture
 * hides curl so no server is reached and flattens an answer into a JSON value or an error text.
 * ApplyFixture serves the argument-recording program from a local HTTP server, points the apply at
 * a target file in a test folder, and writes into one mutex-guarded timeline each page event (with
 * whether the new program was already in place), each answer and the hooked process exit. Tests
 * wait on that timeline to check order, the close delay, the kept old program, the start of the
 * new one, and that an apply and a run refuse each other.
 */
#include "commands/self_update_commands.hpp"

#include "commands/window_lifecycle.hpp"
#include "commands/start_commands.hpp"
#include "platform/digest.hpp"
#include "platform/exit_process.hpp"
#include "platform/files.hpp"
#include "platform/processes.hpp"
#include "platform/program_lookup.hpp"
#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"
#include "testing/sandbox.hpp"
#include "testing/test_child.hpp"
#include "update/apply.hpp"
#include "update/testdata/update_test_support.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sstream>

namespace vantorin::commands {
namespace {

namespace fs = std::filesystem;
namespace memory = shell::memory;
using Clock = std::chrono::steady_clock;
using nlohmann::json;
using testing::read_file;
using testing::write_file;

// No curl to be found: neither command reaches any server.
struct WithoutCurl {
  testing::TempDir empty{"vantorin-no-curl"};
  // The program search folders become one empty folder, so curl is not found; the destructor
  // restores the normal search.
  WithoutCurl() { platform::override_system_program_dirs({empty.path}); }
  ~WithoutCurl() { platform::clear_system_program_dirs_override(); }
};

struct CommandFixture {
  WithoutCurl no_curl;
  shell::AppHandle app = memory::make_app();
  SharedState state = std::make_shared<SetupState>();
  shell::InvokeHandler handler = make_invoke_handler(state);

  // Three outcomes: no answer at all, the error's chain, or the answered value.
  std::expected<json, std::string> call(std::string name, json args) {
    auto answer = memory::invoke(handler, app, std::move(name), std::move(args));
    if (!answer) return std::unexpected(std::string("no answer"));
    if (!*answer) return std::unexpected(answer->error().chain());
    return json(answer->value());
  }
};

// Without curl the check finds no offer and answers null rather than an error.
TEST(SelfUpdateCommands, CheckWithoutAnswerIsNull) {
  CommandFixture f;
  EXPECT_EQ(f.call("self_update_check", json::object()), json(nullptr));
}

TEST(SelfUpdateCommands, ApplyArgumentsAreCheckedInOrder) {
  CommandFixture f;
  // The first missing key is reported even though the other two are present.
  EXPECT_EQ(f.call("self_update_apply", {{"url", "u"}, {"sha256", "s"}}),
            std::unexpected(std::string("invalid args `version` for command `self_update_apply`: "
                                        "command self_update_apply missing required key version")));
  // With version present, url's type error is reported and sha256 is never read.
  EXPECT_EQ(f.call("self_update_apply", {{"version", "1"}, {"url", 5}, {"sha256", "s"}}),
            std::unexpected(std::string("invalid args `url` for command `self_update_apply`: "
                                        "invalid type: integer `5`, expected a string")));
}

TEST(SelfUpdateCommands, ApplyErrorIsAnsweredUnchangedAndTheProcessGoesOn) {
  CommandFixture f;
  // Curl is hidden, so the download cannot start; that text reaches the page unchanged and no
  // closing event is sent.
  const auto answer =
      f.call("self_update_apply", {{"version", "9.9.9"}, {"url", "https://127.0.0.1:1/x"}, {"sha256", "s"}});
  ASSERT_FALSE(answer);
  EXPECT_TRUE(answer.error().starts_with("não consegui iniciar o download (")) << answer.error();
  EXPECT_TRUE(memory::events(f.app).empty());
}

// The apply through the command as the page calls it, in a setup program "installed" in a folder
// of the test's, with the recording program served as the new setup program. Records what the page
// and the process see, in order.
struct ApplyFixture {
  update::test::CurlForTests curl;
  testing::LocalHttpServer server = update::test::start_server();
  testing::TempDir install{"vantorin-install"};
  testing::TempDir temp{"vantorin-temp"};
  fs::path target = install.path / "Vantorin Setup.exe";
  // The recorder's bytes are served as the new program and compared with the target to tell
  // whether the swap happened.
  std::string program = read_file(VANTORIN_ARGUMENT_RECORDER);
  shell::AppHandle app = memory::make_app();
  SharedState state = std::make_shared<SetupState>();
  shell::InvokeHandler handler = make_invoke_handler(state);

  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> timeline;
  Clock::time_point closing_at, exit_at;

  ApplyFixture() { use_target(target); }
  // Removes the overrides so later tests see the real apply place and the real process exit.
  ~ApplyFixture() {
    update::clear_apply_place_override();
    platform::set_exit_process_hook(nullptr);
  }

  // May be called again to move the target: it rewrites "old program", repoints the apply place
  // (target, temp folder, server URL) and re-registers the observer and exit hook.
  void use_target(const fs::path& file) {
    target = file;
    write_file(target, "old program");
    update::override_apply_place({target, temp.path, server.base_url});
    memory::observe_events(app, [this](const memory::RecordedEvent& e) {
      // Read at the moment of each event, so the timeline shows whether the swap came before the
      // page was told.
      const bool swapped = read_file(target) == program;
      note(e.name + (swapped ? " (new program in place)" : " (old program in place)"), &closing_at);
    });
    // The hook records the exit code and time; the test goes on running after it.
    platform::set_exit_process_hook([this](int code) { note("exit " + std::to_string(code), &exit_at); });
  }
  void note(std::string what, Clock::time_point* when = nullptr) {
    std::lock_guard guard(lock);
    // The time is taken under the same lock as the timeline entry, so closing_at and exit_at agree
    // with the timeline's order.
    if (when) *when = Clock::now();
    timeline.push_back(std::move(what));
    changed.notify_all();
  }
  // Calls self_update_apply; its answer goes into the timeline.
  void apply(const std::string& url, const std::string& sha256) {
    // The responder notes the answer in the timeline, placing it relative to the events and the
    // exit.
    shell::Invoke call{"self_update_apply", json{{"version", "1.2.3"}, {"url", url}, {"sha256", sha256}},
                       shell::Responder{[this](Result<shell::Answer> answer) {
                         note(answer ? "answer " + answer->dump() : "error " + answer.error().chain());
                       }}};
    // The handler only accepts the call here; the answer arrives later through the responder.
    ASSERT_TRUE(handler(app, call));
  }
  std::vector<std::string> wait_for(std::size_t entries) {
    std::unique_lock guard(lock);
    // Waits at most 30 seconds and returns whatever is there, so callers check the size
    // themselves.
    changed.wait_for(guard, std::chrono::seconds(30), [&] { return timeline.size() >= entries; });
    return timeline;
  }
  std::string served_program_url() { return server.serve("/files/setup.exe", program); }
  std::string digest() { return platform::sha256_hex(program).value(); }

  // The recording program ran as `started`, with no arguments.
  void expect_started_without_arguments(const fs::path& started) {
    // The recorder writes this file beside itself: the program's path, then its folder, then one
    // line per argument.
    const fs::path record = started.parent_path() / "recorded-start.txt";
    ASSERT_TRUE(testing::poll_until([&] { return fs::exists(record); }, std::chrono::seconds(20)));
    std::istringstream lines(read_file(record));
    std::string program_line, folder_line, extra;
    std::getline(lines, program_line);
    std::getline(lines, folder_line);
    EXPECT_TRUE(fs::equivalent(text_to_path(program_line), started)) << program_line;
    EXPECT_FALSE(std::getline(lines, extra)) << "no arguments expected, got " << extra;
  }
};

TEST(SelfUpdateCommands, SuccessfulApplyTellsThePageThenAnswersThenEnds) {
  ApplyFixture f;
  REQUIRE_SERVER(f.server);
  const auto start = Clock::now();
  f.apply(f.served_program_url(), f.digest());
  // The closing event comes after the swap, then the null answer, then exit 0.
  EXPECT_EQ(f.wait_for(3), (std::vector<std::string>{"app://closing (new program in place)", "answer null", "exit 0"}));
  // The exit follows the closing event by at least close_delay.
  EXPECT_GE(f.exit_at - f.closing_at, close_delay);
  EXPECT_GE(f.closing_at, start);
  // The replaced program is kept at old_file_for(target).
  EXPECT_EQ(read_file(update::old_file_for(f.target)), "old program");
  f.expect_started_without_arguments(f.target);
  // The process is ending: another apply is refused.
  f.apply(f.served_program_url(), f.digest());
  // The updating flag was kept after the success, so this apply is refused with
  // apply_running_text.
  EXPECT_EQ(f.wait_for(4).back(), "error " + std::string(apply_running_text));
}

TEST(SelfUpdateCommands, AcrossVolumesTheNewProgramIsCopiedIntoPlace) {
  ApplyFixture f;
  REQUIRE_SERVER(f.server);
  // A folder on another file system than the temporary folder (tmpfs on Linux, also under Wine).
#ifdef _WIN32
  const fs::path other_volume = "Z:\\dev\\shm";
#else
  // tmpfs, usually another file system than the temporary folder.
  const fs::path other_volume = "/dev/shm";
#endif
  // The clock count makes the folder name unique per run.
  const fs::path install = other_volume / ("vantorin-install-" + std::to_string(Clock::now().time_since_epoch().count()));
  std::error_code ec;
  if (!fs::create_directories(install, ec)) GTEST_SKIP() << "no folder on another volume";
  struct RemoveAtEnd {
    fs::path folder;
    ~RemoveAtEnd() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } remove_at_end{install};
  const fs::path probe = write_file(f.temp.path / "probe", "x");
  // A rename that succeeds means one volume, where this test would not exercise copying, so it is
  // skipped.
  if (platform::rename_file(probe, install / "probe", platform::IfExists::fail)) GTEST_SKIP() << "the folders share a volume";

  f.use_target(install / "Vantorin Setup.exe");
  f.apply(f.served_program_url(), f.digest());
  EXPECT_EQ(f.wait_for(3), (std::vector<std::string>{"app://closing (new program in place)", "answer null", "exit 0"}));
  EXPECT_EQ(read_file(update::old_file_for(f.target)), "old program");
  // After the cross-volume copy, the download in the temporary folder is removed.
  EXPECT_FALSE(fs::exists(f.temp.path / "Vantorin-Setup-1.2.3.exe")) << "the copied download was deleted";
  f.expect_started_without_arguments(f.target);
}

TEST(SelfUpdateCommands, SecondApplyIsRefusedWhileOneRuns) {
  ApplyFixture f;
  REQUIRE_SERVER(f.server);
  // The server stalls on this path, keeping the first apply in its download.
  f.apply(f.server.base_url + "/hang/setup.exe", f.digest());
  // The first one downloads (its curl runs) when the second comes.
  ASSERT_TRUE(update::test::curl_child_of(platform::current_process_id()));
  f.apply(f.served_program_url(), f.digest());
  // The second apply is refused at once, before the first has any answer.
  EXPECT_EQ(f.wait_for(1), (std::vector<std::string>{"error " + std::string(apply_running_text)}));

  // The stalled download ends without an answer from the server: the first apply fails, and the
  // page may try again at once.
  write_file(f.server.root.path / "stop", "");
  const auto after_failure = f.wait_for(2);
  ASSERT_EQ(after_failure.size(), 2u);
  EXPECT_TRUE(after_failure[1].starts_with("error download falhou: curl: (")) << after_failure[1];
  // The flag was given back before the failure was answered, so an immediate retry is accepted and
  // fails to connect (curl code 7).
  f.apply("https://127.0.0.1:1/setup.exe", f.digest());
  const auto retried = f.wait_for(3);
  ASSERT_EQ(retried.size(), 3u);
  EXPECT_TRUE(retried[2].starts_with("error download falhou: curl: (7)")) << retried[2];
  // Failed applies leave the target as it was and send no event.
  EXPECT_EQ(read_file(f.target), "old program");
  EXPECT_TRUE(memory::events(f.app).empty());
}

// An installation or removal and a self-update exclude each other (the apply ends this process):
// whichever runs first goes on, the other is refused with its own text.
TEST(SelfUpdateCommands, AnApplyAndARunExcludeEachOther) {
  ApplyFixture f;
  REQUIRE_SERVER(f.server);
  // busy is set by hand, as a running installation holds it.
  f.state->busy = true;  // as an installation's task holds it
  f.apply(f.served_program_url(), f.digest());
  EXPECT_EQ(f.wait_for(1), (std::vector<std::string>{"error " + std::string(run_going_text)}));
  // The refusal leaves busy as it was and gives updating back.
  EXPECT_TRUE(f.state->busy) << "the run's flag was taken from it";
  EXPECT_FALSE(f.state->updating);
  EXPECT_FALSE(fs::exists(f.temp.path / "Vantorin-Setup-1.2.3.exe")) << "the refused apply downloaded";
  EXPECT_EQ(read_file(f.target), "old program");
  f.state->busy = false;

  // With busy cleared, this apply takes updating and starts its download.
  f.apply(f.server.base_url + "/hang/setup.exe", f.digest());
  const auto download = update::test::curl_child_of(platform::current_process_id());
  ASSERT_TRUE(download) << "the apply does not download";
  write_file(f.install.path / "vantorin.exe", "app");
  f.state->origin = f.install.path;
  const InstallOptions options{path_to_text(f.temp.path / "Vantorin"), false, false, false, false, false};
  const auto install = start_install(f.app, f.state, options, payload::PayloadHeader{"1.2.3", 10, 0, false, 64});
  ASSERT_FALSE(install);
  // While the apply holds updating, both an installation and a removal are refused with
  // update_running_text and never set busy.
  EXPECT_EQ(install.error().chain(), update_running_text);
  const auto removal = start_uninstall(f.app, f.state, {false});
  ASSERT_FALSE(removal);
  EXPECT_EQ(removal.error().chain(), update_running_text);
  EXPECT_FALSE(f.state->busy);
  EXPECT_TRUE(memory::events(f.app).empty()) << "a run started";
  // The refusals leave the apply's download running.
  EXPECT_TRUE(testing::process_running(*download)) << "the refusals ended the download";

  // Once the apply failed, nothing holds the flag any more.
  write_file(f.server.root.path / "stop", "");
  // Once the stalled download ends the apply fails and updating is free again, while the origin
  // folder's program is still there.
  ASSERT_EQ(f.wait_for(2).size(), 2u);
  EXPECT_FALSE(f.state->updating);
  EXPECT_TRUE(fs::exists(f.install.path / "vantorin.exe"));
}

}  // namespace
}  // namespace vantorin::commands
