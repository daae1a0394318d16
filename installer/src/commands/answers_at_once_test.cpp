// start_install and start_uninstall answer the page before their task does anything: the task
// runs beside the command, never inside it.

#include "commands/dispatcher.hpp"
#include "integration/shortcuts.hpp"
#include "integration/uninstall_entry.hpp"
#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"
#include "testing/fake_tools.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

namespace vantorin::commands {
namespace {

using nlohmann::json;

void wait_until_idle(const SharedState& state) {
  for (int i = 0; i < 6000 && state->busy; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(state->busy);
}

bool has_step(const std::vector<shell::memory::RecordedEvent>& events, std::string_view id) {
  for (const auto& e : events) {
    if (e.name == "setup://step" && json::parse(e.payload)["id"] == id) return true;
  }
  return false;
}

struct AnswersAtOnce : ::testing::Test {
  testing::SandboxProfile profile;
  testing::FakeTools tools{VANTORIN_FAKE_TOOL};
  testing::ScopedEnv path{"PATH", path_to_text(tools.dir.path)};
  testing::ScopedEnv claude{"VANTORIN_CLAUDE_BIN", std::nullopt};
  shell::AppHandle app = shell::memory::make_app();
  SharedState state = std::make_shared<SetupState>();
  shell::InvokeHandler handler = make_invoke_handler(state);
  json install_args{{"opts",
                     {{"install_dir", path_to_text(profile.temp / "Vantorin")},
                      {"desktop_shortcut", false},
                      {"add_to_path", false},
                      {"kill_running", false},
                      {"install_node", false},
                      {"install_gh", false}}}};

  ~AnswersAtOnce() override {
    wait_until_idle(state);
    (void)integration::delete_uninstall_key();
    (void)integration::delete_shortcuts();
  }
};

// The git step looks the tool up first, and `git --version` takes seconds: the answer comes while
// it still runs.
TEST_F(AnswersAtOnce, StartInstallAnswersWhileASlowGitIsStillAnswering) {
  tools.add("git", "sleep 3000\nout git version 2.50.0\\n\n");
  const auto answer = shell::memory::invoke(handler, app, "start_install", install_args, std::chrono::seconds(30));
  const auto at_answer = shell::memory::events(app);
  ASSERT_TRUE(answer);
  ASSERT_TRUE(answer->has_value()) << answer->error().chain();
  EXPECT_TRUE((*answer)->is_null());
  EXPECT_FALSE(has_step(at_answer, "git"));
  wait_until_idle(state);
  EXPECT_TRUE(has_step(shell::memory::events(app), "git"));
  EXPECT_EQ(tools.calls("git").size(), 1u);
}

// Each task's first event waits for the command's answer. A task started inside the command would
// wait for an answer that only comes after it: the wait gives up and the check fails.
TEST_F(AnswersAtOnce, EachTaskEmitsItsFirstEventOnlyAfterTheAnswerCould) {
  state->origin = profile.local_app_data / "Programs" / "Vantorin";
  testing::write_file(*state->origin / "vantorin.exe", "app");  // an installation to remove
  struct Case {
    const char* command;
    json args;
  };
  const Case cases[] = {{"start_install", install_args}, {"start_uninstall", {{"opts", {{"remove_user_data", false}}}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::promise<void> answered;
    std::shared_future<void> answer_seen = answered.get_future().share();
    std::promise<bool> first_event;
    std::once_flag once;
    shell::memory::clear_records(app);
    shell::memory::observe_events(app, [&](const shell::memory::RecordedEvent&) {
      std::call_once(once, [&] {
        first_event.set_value(answer_seen.wait_for(std::chrono::seconds(10)) == std::future_status::ready);
      });
    });
    const auto answer = shell::memory::invoke(handler, app, c.command, c.args, std::chrono::seconds(30));
    answered.set_value();
    auto held = first_event.get_future();
    const bool came = held.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    wait_until_idle(state);
    shell::memory::observe_events(app, nullptr);  // before the locals it refers to go
    ASSERT_TRUE(answer);
    ASSERT_TRUE(answer->has_value()) << answer->error().chain();
    ASSERT_TRUE(came) << "no task event came";
    EXPECT_TRUE(held.get()) << "the task ran before the command answered";
  }
}

}  // namespace
}  // namespace vantorin::commands
