// Installations and removals that go wrong part-way, run end to end through both pipelines: every
// installation the program made can be removed by it, a removal can be run again until it is
// complete, and nothing a removal scheduled outlives it. Each case asserts what survives and what
// is gone.

#include "install/install_pipeline.hpp"
#include "integration/app_folder.hpp"
#include "integration/data_cleanup.hpp"
#include "integration/known_folder_path.hpp"
#include "integration/shortcuts.hpp"
#include "integration/uninstall_entry.hpp"
#include "integration/user_path.hpp"
#include "platform/child_process.hpp"
#include "platform/process_start.hpp"
#include "platform/registry.hpp"
#include "platform/registry_text.hpp"
#include "runtime/runtime.hpp"
#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"
#include "testing/embedded_app.hpp"
#include "testing/fake_tools.hpp"
#include "testing/recorded_steps.hpp"
#include "testing/registry_fixture.hpp"
#include "testing/resisting_file.hpp"
#include "testing/sandbox.hpp"
#include "testing/setting_change_listener.hpp"
#include "uninstall/removal_pipeline.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace vantorin::commands {
namespace {

namespace fs = std::filesystem;
using platform::RegistryRoot;
using testing::embedded_app;
using testing::rows;

const fs::path test_process = fs::absolute(VANTORIN_TEST_PROCESS);

bool has_row(const std::vector<std::string>& all, std::string_view prefix) {
  return std::ranges::any_of(all, [&](const std::string& row) { return row.starts_with(prefix); });
}

std::string last_event(const shell::AppHandle& app) {
  const auto events = shell::memory::events(app);
  return events.empty() ? "" : events.back().name;
}

// A sandbox profile whose prerequisites are all found by fake tools, and the installation's own
// places. Under Wine the shortcuts, the registry and the PATH are the prefix's: cleaned up at the end.
struct Machine {
  testing::SandboxProfile profile;
  testing::FakeTools tools{VANTORIN_FAKE_TOOL};
  testing::ScopedEnv path{"PATH", path_to_text(tools.dir.path)};
  testing::ScopedEnv claude{"VANTORIN_CLAUDE_BIN", std::nullopt};
  testing::SavedRegistryValue run_once{RegistryRoot::current_user, std::string(integration::run_once_key_path),
                                       std::string(integration::data_cleanup_value)};
  fs::path dir = profile.local_app_data / "Programs" / "Vantorin";
  fs::path data = profile.roaming_app_data / "vantorin";
  install::InstallOptions options{path_to_text(dir), true, true, true, false, false};

  Machine() {
    tools.add("git", "out git version 2.50.0\\n\n");
    tools.add("claude", "out 1.0.30 (Claude Code)\\n\n");
    run_once.clear();
  }
  ~Machine() {
    (void)integration::delete_uninstall_key();
    (void)integration::delete_shortcuts();
    (void)integration::remove_from_user_path(dir);
  }

  std::vector<std::string> install(std::string_view want_last_event = "setup://done") {
    const auto app = shell::memory::make_app();
    runtime::block_on(install::run_install_pipeline(app, options));
    EXPECT_EQ(last_event(app), want_last_event) << ::testing::PrintToString(rows(app));
    return rows(app);
  }
  std::vector<std::string> remove(bool remove_data) {
    const auto app = shell::memory::make_app();
    const auto ran = runtime::block_on(uninstall::run_uninstall_pipeline(app, dir, remove_data));
    EXPECT_TRUE(ran) << ran.error().chain();
    EXPECT_EQ(last_event(app), "setup://done");
    return rows(app);
  }
};

std::optional<std::string> pending_data_cleanup() {
  const auto value = testing::registry_value_now(RegistryRoot::current_user, integration::run_once_key_path,
                                                 integration::data_cleanup_value);
  if (!value) return std::nullopt;
  return platform::decode_registry_text(value->data);
}

// Runs the pending clean-up as the next sign-in would: cmd deletes the folder it names.
void sign_in() {
  const auto command = pending_data_cleanup();
  if (!command) return;
  const auto first = command->find('"');
  const auto last = command->rfind('"');
  ASSERT_NE(first, last) << *command;
  const fs::path folder = text_to_path(command->substr(first + 1, last - first - 1));
#ifdef _WIN32
  const auto cmd = platform::resolve_program("cmd");
  ASSERT_TRUE(cmd);
  (void)platform::run_hidden(*cmd, {"/c", "rmdir", "/s", "/q", path_to_text(folder)});
#else
  std::error_code ignored;
  fs::remove_all(folder, ignored);
#endif
}

// A removal whose data folder held an open file leaves a clean-up for the next sign-in; the next
// installation cancels it, so the sign-in after it keeps the new installation's data.
TEST(InstallAndRemoval, ACleanUpLeftByAnEarlierRemovalSparesTheNextInstallationsData) {
  if (!embedded_app()) GTEST_SKIP() << "a build without the application";
  Machine m;
  m.install();
  testing::ResistingFile open_file(m.data / "sessions" / "open.db", test_process);
  if (!open_file.held) GTEST_SKIP() << "cannot make a file resist deletion here";
  const auto removal = m.remove(true);
  EXPECT_TRUE(has_row(removal, "remove_data ok 1 item(ns) em uso")) << ::testing::PrintToString(removal);
  ASSERT_TRUE(pending_data_cleanup());
  open_file.release();

  m.install();
  EXPECT_FALSE(pending_data_cleanup());
  const fs::path new_data = testing::write_file(m.data / "sessions" / "new.db", "the new installation's");
  sign_in();
  EXPECT_EQ(testing::read_file(new_data), "the new installation's");
}

// A file held in the installation folder stops the removal part-way; the programs go last, so the
// folder is still an installation and the next removal takes everything.
TEST(InstallAndRemoval, ARemovalThatStoppedPartWayCanBeRunAgainUntilAllIsGone) {
  if (!embedded_app()) GTEST_SKIP() << "a build without the application";
  Machine m;
  m.install();
  testing::write_file(m.dir / "notes.txt", "x");
  testing::ResistingFile log(m.dir / "logs" / "app.log", test_process);
  if (!log.held) GTEST_SKIP() << "cannot make a file resist deletion here";

  const auto first = m.remove(false);
  EXPECT_TRUE(has_row(first, "remove_app failed não consegui remover")) << ::testing::PrintToString(first);
  EXPECT_TRUE(fs::exists(log.path));
  EXPECT_FALSE(fs::exists(m.dir / "notes.txt"));
  EXPECT_TRUE(fs::exists(m.dir / "vantorin.exe"));
  EXPECT_TRUE(fs::exists(m.dir / "uninstall.exe"));
  EXPECT_TRUE(integration::removable_install_folder(m.dir));

  log.release();
  const auto second = m.remove(false);
  EXPECT_TRUE(has_row(second, "remove_app ok")) << ::testing::PrintToString(second);
  EXPECT_FALSE(fs::exists(m.dir));
}

// A first installation stopped in the payload step (the disk full, the process killed) leaves only
// the partial vantorin.exe.new: that folder is the app's, so a retry installs into it and a removal
// takes it.
TEST(InstallAndRemoval, AFirstInstallationStoppedInThePayloadStepCanBeRetriedAndRemoved) {
  if (!embedded_app()) GTEST_SKIP() << "a build without the application";
  Machine m;
  testing::write_file(m.dir / "vantorin.exe.new", "partial");
  EXPECT_TRUE(integration::check_install_folder(m.options.install_dir));
  EXPECT_TRUE(integration::removable_install_folder(m.dir));
  m.install();
  EXPECT_TRUE(fs::exists(m.dir / "vantorin.exe"));
  EXPECT_FALSE(fs::exists(m.dir / "vantorin.exe.new"));
  EXPECT_TRUE(has_row(m.remove(false), "remove_app ok"));
  EXPECT_FALSE(fs::exists(m.dir));

  // Stopped again, and removed without a retry.
  testing::write_file(m.dir / "vantorin.exe.new", "partial");
  EXPECT_TRUE(has_row(m.remove(false), "remove_app ok"));
  EXPECT_FALSE(fs::exists(m.dir));
}

// A step after the payload that fails still leaves the uninstall entry for what was written, so the
// removal finds the installation and takes it whole.
TEST(InstallAndRemoval, AnInstallationWhoseLaterStepFailedIsRegisteredAndRemovable) {
  if (!embedded_app()) GTEST_SKIP() << "a build without the application";
  struct Case {
    const char* what;
    std::string failed_step;
  };
  for (const auto& c : {Case{"shortcut step", "shortcuts"}, Case{"PATH step", "path"}}) {
    SCOPED_TRACE(c.what);
    Machine m;
    const auto start_menu = integration::known_folder_path(integration::KnownFolder::programs);
    ASSERT_TRUE(start_menu);
    const fs::path shortcut = *start_menu / integration::shortcut_file_name;
    testing::SavedRegistryValue saved_path{RegistryRoot::current_user, "Environment", "Path"};
    std::error_code ignored;
    if (c.failed_step == "shortcuts") {
      testing::write_file(shortcut / "in the way", "x");  // a folder where the shortcut goes
    } else {
      // A Path value of a type no program writes: it cannot be read as a list of folders.
      testing::put_registry_value(RegistryRoot::current_user, "Environment", "Path", {0x4000, {'x', 0}});
    }
    const auto installed = m.install("setup://error");
    EXPECT_TRUE(has_row(installed, c.failed_step + " failed")) << ::testing::PrintToString(installed);
    EXPECT_FALSE(has_row(installed, "registry"));
    const auto registered = integration::read_existing_install();
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->dir, m.dir);
    EXPECT_TRUE(fs::exists(m.dir / "uninstall.exe"));

    fs::remove_all(shortcut, ignored);
    saved_path.clear();
    const auto removal = m.remove(false);
    EXPECT_TRUE(has_row(removal, "remove_app ok")) << ::testing::PrintToString(removal);
    EXPECT_FALSE(fs::exists(m.dir));
    EXPECT_FALSE(integration::read_existing_install());
  }
}

// Each pipeline tells the running programs when it changed the user PATH. The broadcast needs a
// window of the test's own: ctest runs this test once more on a virtual desktop of Wine's null
// driver, where one can be made.
TEST(PipelineBroadcast, EachPipelineBroadcastsAfterItChangedThePath) {
  if (!embedded_app()) GTEST_SKIP() << "a build without the application";
  testing::SettingChangeListener listener;
  if (!listener.listening()) GTEST_SKIP() << listener.why_not();
  Machine m;
  const auto environment_broadcasts = [&] { return std::ranges::count(listener.areas(), "Environment"); };
  const auto before = environment_broadcasts();
  EXPECT_TRUE(has_row(m.install(), "path ok"));
  const auto after_install = environment_broadcasts();
  EXPECT_GT(after_install, before);
  EXPECT_TRUE(has_row(m.remove(false), "remove_path ok"));
  EXPECT_GT(environment_broadcasts(), after_install);
}

}  // namespace
}  // namespace vantorin::commands
