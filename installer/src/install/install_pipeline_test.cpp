/*
 * End-to-end tests of run_install_pipeline, run to completion with runtime::block_on against an
 * in-memory app handle that records every event. Each test builds a Machine: a sandbox profile
 * whose PATH holds only fake tools, with every option turned on. Tests then narrow those options
 * and inspect the outcome through `rows` (step rows as text) and `sent` (event names with parsed
 * JSON payloads). Builds without an embedded app stop at the payload step, so several tests branch
 * on or skip for embedded_app().
 */
#include "install/install_pipeline.hpp"

#include "install/app_settings.hpp"

#include "integration/app_folder.hpp"
#include "integration/shortcuts.hpp"
#include "integration/uninstall_entry.hpp"
#include "integration/user_path.hpp"
#include "payload/header.hpp"
#include "runtime/runtime.hpp"
#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"
#include "testing/embedded_app.hpp"
#include "testing/fake_tools.hpp"
#include "testing/host_links.hpp"
#include "testing/recorded_steps.hpp"
#include "testing/sandbox.hpp"
#include "testing/test_child.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace vantorin::install {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;
using testing::embedded_app;
using testing::rows;

// One recorded event, with its name and its payload parsed from JSON text.
struct Sent {
  std::string name;
  json payload;
};

// Reads the events in the order they were recorded; a payload that is not valid JSON throws from
// json::parse.
std::vector<Sent> sent(const shell::AppHandle& app) {
  std::vector<Sent> out;
  for (const auto& e : shell::memory::events(app)) out.push_back({e.name, json::parse(e.payload)});
  return out;
}

// A profile whose PATH holds only fake tools, so nothing of the machine is found or run.
struct Machine {
  // The members are built in order. PATH is pointed at the fake tools' folder only, and
  // VANTORIN_CLAUDE_BIN is unset, so detection can only find what a test adds.
  testing::SandboxProfile profile;
  testing::FakeTools tools{VANTORIN_FAKE_TOOL};
  testing::ScopedEnv path{"PATH", path_to_text(tools.dir.path)};
  testing::ScopedEnv claude{"VANTORIN_CLAUDE_BIN", std::nullopt};
  shell::AppHandle app = shell::memory::make_app();
  // Aggregate order: install_dir, desktop_shortcut, add_to_path, kill_running, install_node,
  // install_gh, so all five choices start true.
  InstallOptions options{path_to_text(profile.local_app_data / "Programs" / "Vantorin"), true, true,
                                   true, true, true};

  // Undoes what a successful run left in the user's registry, shortcuts and PATH; failures are
  // ignored because a run may not have got that far.
  ~Machine() {
    (void)integration::delete_uninstall_key();
    (void)integration::delete_shortcuts();
    (void)integration::remove_from_user_path(text_to_path(options.install_dir));
  }
};

// All four prerequisites are given fake tools that report versions, so every prerequisite row is
// skipped and the payload decides the rest.
TEST(InstallPipeline, FoundPrerequisitesAreSkippedThenThePayloadDecides) {
  Machine m;
  m.tools.add("git", "out git version 2.50.0\\n\n");
  m.tools.add("claude", "out 1.0.30 (Claude Code)\\n\n");
  m.tools.add("node", "out v22.11.0\\n\n");
  m.tools.add("gh", "out gh version 2.74.0\\n\n");
  runtime::block_on(run_install_pipeline(m.app, m.options));

  const auto got = rows(m.app);
  // Six rows come before the payload's outcome: webview2, git, claude, node, gh, and payload
  // running.
  ASSERT_GE(got.size(), 6u);
  EXPECT_EQ(got[0], "webview2 skipped já presente");
  EXPECT_EQ(got[1], "git skipped git version 2.50.0 já presente");
  // Only the prefix is checked for claude, since the rest of its text is not pinned here.
  EXPECT_EQ(got[2].rfind("claude skipped ", 0), 0u);
  EXPECT_EQ(got[3], "node skipped v22.11.0 já presente");
  EXPECT_EQ(got[4], "gh skipped gh version 2.74.0 já presente");
  EXPECT_EQ(got[5], "payload running");
  const fs::path dir = text_to_path(m.options.install_dir);
  if (!embedded_app()) {
    // A build without the application: the payload step fails and nothing follows it.
    EXPECT_EQ(got.size(), 7u);
    EXPECT_EQ(got[6].rfind("payload failed ", 0), 0u);
    EXPECT_EQ(sent(m.app).back().name, "setup://error");
    return;
  }
  const auto header = payload::payload_header();
  // Each later step sends a running row and then its outcome; the version comes from the same
  // payload header the step reads.
  const std::vector<std::string> rest{
      "payload ok Vantorin " + header->version + " instalado",
      "shortcuts running",
      "shortcuts ok Menu Iniciar + Área de trabalho",
      "path running",
      "path ok `vantorin` disponível no terminal",
      "registry running",
      "registry ok",
  };
  EXPECT_EQ(std::vector<std::string>(got.begin() + 6, got.end()), rest);
  const auto done = sent(m.app).back();
  ASSERT_EQ(done.name, "setup://done");
  EXPECT_EQ(done.payload["installDir"], m.options.install_dir);
  EXPECT_EQ(done.payload["warnings"], json::array());
  EXPECT_TRUE(fs::exists(dir / "vantorin.exe"));
  EXPECT_TRUE(fs::exists(dir / "uninstall.exe"));
  // The uninstall entry is read back to confirm that the registry step wrote this folder and this
  // version.
  const auto existing = integration::read_existing_install();
  ASSERT_TRUE(existing);
  EXPECT_EQ(existing->dir, dir);
  EXPECT_EQ(existing->version, header->version);

  // Again, with everything in place: the folder is already on the PATH.
  shell::memory::clear_records(m.app);
  // The second run differs only by dropping the desktop shortcut, so the shortcuts row names the
  // Start menu alone.
  m.options.desktop_shortcut = false;
  runtime::block_on(run_install_pipeline(m.app, m.options));
  const auto again = rows(m.app);
  // The first run already added the folder to PATH, so add_to_user_path reports no change and the
  // row is skipped.
  EXPECT_NE(std::find(again.begin(), again.end(), "path skipped já estava no PATH"), again.end());
  EXPECT_NE(std::find(again.begin(), again.end(), "shortcuts ok Menu Iniciar"), again.end());
  // The uninstaller copy of the first run is replaced.
  EXPECT_EQ(sent(m.app).back().name, "setup://done") << sent(m.app).back().payload.dump();
}

// Node and gh are not chosen and PATH is unticked. Only claude has a fake, so git's install
// attempt fails.
TEST(InstallPipeline, AFailedPrerequisiteIsAWarningAndUnchosenOnesSendNothing) {
  Machine m;
  m.options.install_node = false;
  m.options.install_gh = false;
  m.options.add_to_path = false;
  m.tools.add("claude", "out 1.0.30 (Claude Code)\\n\n");
  runtime::block_on(run_install_pipeline(m.app, m.options));  // no git, no winget, no powershell

  const auto got = rows(m.app);
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got[1], "git running");
  // The text after "git failed " is the error message, and it is reused below to match the log
  // line and the warning.
  ASSERT_EQ(got[2].rfind("git failed ", 0), 0u);
  const std::string message = got[2].substr(std::string("git failed ").size());
  // An unchosen prerequisite gets no row at all, not even a skipped one; "gh " includes the space
  // so other words are not matched.
  for (const auto& row : got) EXPECT_EQ(row.find("node"), std::string::npos) << row;
  for (const auto& row : got) EXPECT_EQ(row.find("gh "), std::string::npos) << row;
  bool logged = false;
  for (const auto& e : sent(m.app))
    logged |= e.name == "setup://log" && e.payload["stream"] == "stderr" && e.payload["line"] == message;
  // The failure message is also sent as a stderr log line.
  EXPECT_TRUE(logged);
  if (embedded_app()) {
    EXPECT_NE(std::find(got.begin(), got.end(), "path skipped desmarcado"), got.end());
    const auto done = sent(m.app).back();
    ASSERT_EQ(done.name, "setup://done");
    EXPECT_EQ(done.payload["warnings"], json::array({"Git: " + message}));
  }
}

// The payload step ends the app's copies running from the folder only when asked to.
TEST(InstallPipeline, KillRunningEndsTheCopiesFromTheFolderOnlyWhenAsked) {
  // The loop first keeps a running copy of the test process started from the folder's bin
  // directory, then asks the pipeline to end it.
  if (!embedded_app()) GTEST_SKIP() << "a build without the app stops before the payload step";
  for (const bool kill : {false, true}) {
    SCOPED_TRACE(kill ? "kill_running" : "keep running");
    Machine m;
    m.options.install_node = m.options.install_gh = m.options.add_to_path = false;
    m.options.kill_running = kill;
    const fs::path dir = text_to_path(m.options.install_dir);
    fs::create_directories(dir / "bin");
    testing::write_file(dir / "vantorin.exe", "an earlier installation");
    fs::copy_file(fs::absolute(VANTORIN_TEST_PROCESS), dir / "bin" / "vantorin.exe");
    testing::TestChild running(dir / "bin" / "vantorin.exe", {});
    runtime::block_on(run_install_pipeline(m.app, m.options));

    std::vector<std::string> lines;
    for (const auto& e : sent(m.app))
      if (e.name == "setup://log" && e.payload["step"] == "payload") lines.push_back(e.payload["line"]);
    // The log line reports the count of processes found; exactly one is running.
    const std::vector<std::string> closing{"fechando Vantorin em execução (1 processo(s))…"};
    EXPECT_EQ(lines, kill ? closing : std::vector<std::string>{});
#ifndef _WIN32
    // (Wine's taskkill cannot end a windowless process politely and does not know /T.)
    EXPECT_EQ(running.wait(kill ? 10000ms : 0ms).has_value(), kill);
#else
    if (!kill) {
      EXPECT_FALSE(running.wait(0ms).has_value());
    }
#endif
  }
}

// The folder start_install accepted is swapped before the payload step opens it: a link to the
// user's documents, or a folder of the user's files, in its place. The step fails saying so, and
// nothing of the app is written there or anywhere else.
TEST(InstallPipeline, AFolderSwappedAfterItWasChosenIsNotWrittenInto) {
  // The folder is first checked while absent, as the install page would have checked it. It is
  // then replaced, before the run, either by a link to a documents folder or by a folder holding a
  // user's file.
  if (!embedded_app()) GTEST_SKIP() << "a build without the app stops before the folder is opened";
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link to the documents" : "a folder of the user's files");
    Machine m;
    m.options.install_node = m.options.install_gh = m.options.add_to_path = false;
    const fs::path dir = text_to_path(m.options.install_dir);
    ASSERT_TRUE(integration::check_install_folder(m.options.install_dir));  // as start_install found it
    const fs::path documents = m.profile.home / "Documentos";
    testing::write_file(documents / "tese.docx", "precious");
    fs::create_directories(dir.parent_path());
    std::optional<testing::HostLink> swapped;
    if (link) {
      swapped.emplace(dir, documents);
      ASSERT_TRUE(swapped->made);
    } else {
      testing::write_file(dir / "notas.txt", "mine");
    }

    runtime::block_on(run_install_pipeline(m.app, m.options));
    const auto got = rows(m.app);
    ASSERT_FALSE(got.empty());
    // The failure row names the folder and the reason, and says nothing was written.
    const std::string why = link ? "agora é um link para outro lugar" : "agora contém outros arquivos";
    EXPECT_EQ(got.back(), "payload failed a pasta " + path_to_text(dir) + " mudou desde o início da instalação: " +
                              why + "; nada foi gravado nela");
    EXPECT_EQ(sent(m.app).back().name, "setup://error");
    // The documents keep their single file unchanged, so nothing was written through the link.
    EXPECT_EQ(testing::read_file(documents / "tese.docx"), "precious");
    EXPECT_EQ(std::distance(fs::directory_iterator(documents), fs::directory_iterator()), 1);
    if (link) {
      EXPECT_TRUE(testing::is_host_link(dir));
    } else {
      EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
    // No uninstall entry exists, because the run stopped at the payload step.
    EXPECT_FALSE(integration::read_existing_install());
  }
}

// The app's settings file cannot be written: a log line says so, the registry row is still ok and
// the run ends with "setup://done".
TEST(InstallPipeline, AnUpdateUrlThatCannotBeWrittenIsNotFatal) {
  if (!embedded_app()) GTEST_SKIP() << "a build without the app stops before the registry step";
  Machine m;
  m.options.install_node = m.options.install_gh = m.options.add_to_path = false;
  // A file where the settings folder would be.
  testing::write_file(settings_file_in(m.profile.roaming_app_data).parent_path().parent_path(), "in the way");
  runtime::block_on(run_install_pipeline(m.app, m.options));

  std::vector<std::string> lines;
  for (const auto& e : sent(m.app))
    if (e.name == "setup://log" && e.payload["step"] == "registry") lines.push_back(e.payload["line"]);
  // Exactly one registry log line is sent: the non-fatal error. No info line follows, because no
  // URL was written.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("não gravei update_url (não-fatal): ", 0), 0u) << lines[0];
  const auto got = rows(m.app);
  EXPECT_EQ(got.back(), "registry ok");
  EXPECT_EQ(sent(m.app).back().name, "setup://done");
}

// A fault inside a step (here: the first event throws) is reported on that step's row with
// "setup://error", and the pipeline returns.
TEST(InstallPipeline, AnInternalFaultIsReportedOnTheStepThatRan) {
  // The observer throws only on the first event; std::exchange flips `thrown`, so every later
  // event passes.
  Machine m;
  bool thrown = false;
  shell::memory::observe_events(m.app, [&](const shell::memory::RecordedEvent&) {
    if (!std::exchange(thrown, true)) throw std::runtime_error("falha interna de teste");
  });
  runtime::block_on(run_install_pipeline(m.app, m.options));
  const auto events = sent(m.app);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(rows(m.app), (std::vector<std::string>{"webview2 skipped já presente",
                                                   "webview2 failed " + events[2].payload["detail"].get<std::string>()}));
  EXPECT_NE(events[2].payload["detail"].get<std::string>().find("falha interna de teste"), std::string::npos);
  EXPECT_EQ(events[3].name, "setup://error");
}

}  // namespace
}  // namespace vantorin::install
