#include "commands/start_commands.hpp"

#include "events/run_record.hpp"
#include "integration/app_folder.hpp"
#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace vantorin::commands {
namespace {

payload::PayloadHeader app_header() { return {"1.2.3", 10, 0, false, 64}; }

// Waits until the run's task has cleared the flag.
void wait_until_idle(const SharedState& state) {
  for (int i = 0; i < 3000 && state->busy; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(state->busy);
}

struct StartInstall : ::testing::Test {
  testing::SandboxProfile profile;
  // No tool can be found, so every prerequisite fails at once instead of reaching the machine.
  testing::ScopedEnv path{"PATH", path_to_text(profile.temp)};
  shell::AppHandle app = shell::memory::make_app();
  SharedState state = std::make_shared<SetupState>();
  InstallOptions options{path_to_text(profile.temp / "Vantorin"), false, false, false, false, false};
};

TEST_F(StartInstall, RefusalsComeInOrderAndLeaveTheStateAsItWas) {
  const Result<payload::PayloadHeader> unreadable = fail("payload truncado");
  const Result<payload::PayloadHeader> empty = payload::PayloadHeader{"0.0.0", 0, 0, true, 64};
  state->busy = true;  // a run is going: the header is still checked first
  EXPECT_EQ(start_install(app, state, options, unreadable).error().chain(), "payload truncado");
  EXPECT_EQ(start_install(app, state, options, empty).error().chain(),
            "este setup foi compilado sem o app embutido — gere-o com scripts/build-installer.ps1");
  EXPECT_EQ(start_install(app, state, options, app_header()).error().chain(), "instalação já em andamento");
  EXPECT_TRUE(state->busy);
  state->busy = false;
  InstallOptions blank = options;
  blank.install_dir = " \t\xE3\x80\x80";
  EXPECT_EQ(start_install(app, state, blank, app_header()).error().chain(), "escolha uma pasta de instalação");
  EXPECT_FALSE(state->busy);
  EXPECT_FALSE(state->install_dir);
}

// The folder check comes after the other refusals: its refusal releases the flag, keeps the folder
// of the previous call and creates nothing.
TEST_F(StartInstall, AFolderThatIsNotTheAppsOwnIsRefusedAndLeavesTheStateAsItWas) {
  const auto documents = profile.home / "Documentos";
  testing::write_file(documents / "tese.docx", "precious");
  const auto previous = profile.home / "Anterior";
  state->install_dir = previous;
  for (const auto& folder : {path_to_text(documents), path_to_text(profile.home), std::string("Vantorin"),
                             " " + path_to_text(profile.home / "Nova"), path_to_text(profile.home / "a;b")}) {
    SCOPED_TRACE(folder);
    InstallOptions refused = options;
    refused.install_dir = folder;
    const auto answer = start_install(app, state, refused, app_header());
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().chain(), integration::check_install_folder(folder).error().message());
    EXPECT_FALSE(state->busy);
    EXPECT_EQ(state->install_dir, previous);
  }
  EXPECT_EQ(testing::read_file(documents / "tese.docx"), "precious");
  EXPECT_FALSE(std::filesystem::exists(profile.home / "Nova"));
  EXPECT_FALSE(std::filesystem::exists(profile.home / "a;b"));
  EXPECT_TRUE(shell::memory::events(app).empty());
}

// A shortcut's target holds at most 259 characters: a folder whose vantorin.exe path would not fit
// is refused before anything is created (the shell would otherwise save a shortcut to nothing).
TEST_F(StartInstall, AFolderTooLongForTheShortcutTargetIsRefused) {
  const std::string base = path_to_text(profile.temp) + "/";
  const std::size_t exe_part = std::string("/vantorin.exe").size();
  struct Case {
    std::size_t target_length;  // of <folder>/vantorin.exe
    bool accepted;
  };
  for (const auto& c : {Case{259, true}, Case{260, false}, Case{296, false}}) {
    SCOPED_TRACE(c.target_length);
    const std::size_t name_length = c.target_length - exe_part - base.size();
    ASSERT_GT(c.target_length, base.size() + exe_part) << "the temporary folder is too long for this test";
    InstallOptions long_folder = options;
    long_folder.install_dir = base + std::string(name_length, 'v');
    ASSERT_EQ(utf8_to_utf16(path_to_text(text_to_path(long_folder.install_dir) / "vantorin.exe")).size(),
              c.target_length);
    EXPECT_EQ(check_shortcut_target_length(long_folder.install_dir).has_value(), c.accepted);
    if (c.accepted) continue;
    const auto answer = start_install(app, state, long_folder, app_header());
    ASSERT_FALSE(answer);
    EXPECT_NE(answer.error().message().find("259 caracteres"), std::string::npos) << answer.error().message();
    EXPECT_FALSE(state->busy);
    EXPECT_FALSE(std::filesystem::exists(text_to_path(long_folder.install_dir)));
  }
}

TEST_F(StartInstall, AcceptedRunKeepsTheFolderAsTypedAndReleasesTheFlag) {
  ASSERT_TRUE(start_install(app, state, options, app_header()));
  EXPECT_EQ(start_install(app, state, options, app_header()).error().chain(), "instalação já em andamento");
  {
    std::lock_guard guard(state->install_dir_lock);
    EXPECT_EQ(state->install_dir, text_to_path(options.install_dir));
  }
  wait_until_idle(state);
  // The run reported itself; whatever its end, the flag is free for a retry.
  bool ended = false;
  for (const auto& e : shell::memory::events(app)) ended |= e.name == "setup://done" || e.name == "setup://error";
  EXPECT_TRUE(ended);
  EXPECT_TRUE(start_install(app, state, options, app_header()));
  wait_until_idle(state);
}

// A page loaded during a run learns it from its record: an accepted start begins the record with the
// options as the page sent them (keys in their order), a refused one leaves the last run's as it was.
TEST_F(StartInstall, AnAcceptedStartBeginsTheRunsRecordARefusedOneLeavesIt) {
  options.install_node = true;
  ASSERT_TRUE(start_install(app, state, options, app_header()));
  wait_until_idle(state);
  const auto run = events::last_run();
  ASSERT_TRUE(run);
  EXPECT_EQ(run->kind, events::RunKind::install);
  std::vector<std::string> keys;
  for (const auto& [key, value] : run->options.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"install_dir", "desktop_shortcut", "add_to_path", "kill_running",
                                            "install_node", "install_gh"}));
  EXPECT_EQ(run->options["install_dir"], options.install_dir);
  EXPECT_EQ(run->options["install_node"], true);
  // The run reported its steps and its end, and the record holds them.
  ASSERT_FALSE(run->steps.empty());
  EXPECT_EQ(run->steps.front()["id"], "webview2");
  EXPECT_TRUE(run->done || run->error);

  const auto recorded = events::to_json(*run).dump();
  InstallOptions blank = options;
  blank.install_dir = "";
  ASSERT_FALSE(start_install(app, state, blank, app_header()));
  ASSERT_TRUE(events::last_run());
  EXPECT_EQ(events::to_json(*events::last_run()).dump(), recorded);
}

// The task a start command runs gives the flag back however the pipeline ends; here a fault inside
// it (the first event throws) is reported to the page and the next call is accepted.
TEST_F(StartInstall, TheTaskReleasesTheFlagAfterAnInternalFault) {
  std::atomic<bool> thrown{false};
  shell::memory::observe_events(app, [&](const shell::memory::RecordedEvent&) {
    if (!thrown.exchange(true)) throw std::runtime_error("falha interna de teste");
  });
  ASSERT_TRUE(start_install(app, state, options, app_header()));
  wait_until_idle(state);
  ASSERT_FALSE(shell::memory::events(app).empty());
  EXPECT_EQ(shell::memory::events(app).back().name, "setup://error");
  EXPECT_TRUE(start_install(app, state, options, app_header()));
  wait_until_idle(state);
}

TEST(StartUninstall, NeedsAnOriginThatIsAnInstallationAndOneRunAtATime) {
  testing::SandboxProfile profile;
  const auto app = shell::memory::make_app();
  auto state = std::make_shared<SetupState>();
  EXPECT_EQ(start_uninstall(app, state, {false}).error().chain(), "nenhuma instalação do Vantorin encontrada para remover");
  EXPECT_FALSE(state->busy);
  // A folder that does not hold the app is refused at once, with nothing started.
  const auto install = profile.local_app_data / "Programs" / "Vantorin";
  testing::write_file(install / "notas.txt", "notes");
  state->origin = install;
  EXPECT_EQ(start_uninstall(app, state, {false}).error().chain(),
            integration::removable_install_folder(install).error().message());
  EXPECT_FALSE(state->busy);
  EXPECT_TRUE(shell::memory::events(app).empty());
  EXPECT_TRUE(std::filesystem::exists(install / "notas.txt"));
  testing::write_file(install / "uninstall.exe", "setup");
  state->busy = true;
  EXPECT_EQ(start_uninstall(app, state, {false}).error().chain(), "remoção já em andamento");
  state->busy = false;
  ASSERT_TRUE(start_uninstall(app, state, {false}));
  wait_until_idle(state);
  EXPECT_EQ(shell::memory::events(app).back().name, "setup://done");
  const auto run = events::last_run();
  ASSERT_TRUE(run);
  EXPECT_EQ(run->kind, events::RunKind::removal);
  EXPECT_EQ(run->options.dump(), R"({"remove_user_data":false})");
  EXPECT_TRUE(run->done);

  // A fault inside the removal: reported, and the flag is free again.
  testing::write_file(install / "uninstall.exe", "setup");
  const auto faulty = shell::memory::make_app();
  std::atomic<bool> thrown{false};
  shell::memory::observe_events(faulty, [&](const shell::memory::RecordedEvent&) {
    if (!thrown.exchange(true)) throw std::runtime_error("falha interna de teste");
  });
  ASSERT_TRUE(start_uninstall(faulty, state, {false}));
  wait_until_idle(state);
  EXPECT_EQ(shell::memory::events(faulty).back().name, "setup://error");
}

}  // namespace
}  // namespace vantorin::commands
