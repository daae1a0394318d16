#include "uninstall/removal_pipeline.hpp"

#include "integration/app_folder.hpp"
#include "integration/data_cleanup.hpp"
#include "integration/known_folder_path.hpp"
#include "integration/shortcuts.hpp"
#include "integration/uninstall_entry.hpp"
#include "integration/user_path.hpp"
#include "platform/files.hpp"
#include "platform/registry_text.hpp"
#include "runtime/runtime.hpp"
#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"
#include "testing/host_links.hpp"
#include "testing/local_http_server.hpp"
#include "testing/registry_fixture.hpp"
#include "testing/resisting_file.hpp"
#include "testing/sandbox.hpp"
#include "testing/test_child.hpp"
#include "uninstall/remove_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace vantorin::uninstall {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

const fs::path test_process = fs::absolute(VANTORIN_TEST_PROCESS);

// A stand-in for the application, started from `exe`.
std::unique_ptr<testing::TestChild> run_app_copy(const fs::path& exe) {
  fs::create_directories(exe.parent_path());
  fs::copy_file(test_process, exe, fs::copy_options::overwrite_existing);
  return std::make_unique<testing::TestChild>(exe, std::vector<std::string>{});
}

struct Step {
  std::string id, status;
  json detail;
  bool operator==(const Step&) const = default;
};

std::vector<Step> steps_of(const shell::AppHandle& app) {
  std::vector<Step> out;
  for (const auto& e : shell::memory::events(app)) {
    if (e.name != "setup://step") continue;
    const auto j = json::parse(e.payload);
    out.push_back({j["id"], j["status"], j["detail"]});
  }
  return out;
}

json done_of(const shell::AppHandle& app) {
  for (const auto& e : shell::memory::events(app))
    if (e.name == "setup://done") return json::parse(e.payload);
  return nullptr;
}

std::vector<std::string> logs_of(const shell::AppHandle& app, const std::string& stream) {
  std::vector<std::string> out;
  for (const auto& e : shell::memory::events(app)) {
    if (e.name != "setup://log") continue;
    const auto j = json::parse(e.payload);
    if (j["stream"] == stream) out.push_back(j["line"]);
  }
  return out;
}

struct Installed {
  testing::SandboxProfile profile;
  fs::path dir = profile.local_app_data / "Programs" / "Vantorin";
  fs::path data = profile.roaming_app_data / "vantorin";

  Installed() {
    testing::write_file(dir / "vantorin.exe", "app");
    testing::write_file(dir / "uninstall.exe", "setup");
    testing::write_file(dir / "sub" / "nested" / "file.txt", "x");
    testing::write_file(data / "settings.toml", "update_url = 'x'\n");
    EXPECT_TRUE(integration::create_shortcuts(dir / "vantorin.exe", true));
    EXPECT_TRUE(integration::add_to_user_path(dir));
    EXPECT_TRUE(integration::write_uninstall_key({dir, "1.2.3", 0, 10}));
  }

  // What the installation registered, as it is now.
  bool has_shortcut() const {
    const auto programs = integration::known_folder_path(integration::KnownFolder::programs);
    return programs && fs::exists(*programs / integration::shortcut_file_name);
  }
  bool on_path() const {
    const auto value = testing::registry_value_now(platform::RegistryRoot::current_user, "Environment", "Path");
    return value && platform::decode_registry_text(value->data).find(path_to_text(dir)) != std::string::npos;
  }
  bool registered() const {
    const auto existing = integration::read_existing_install();
    return existing && existing->dir == dir;
  }

  ~Installed() {
    // Under Wine the registry and the shortcut folders are the prefix's own.
    (void)integration::delete_uninstall_key();
    (void)integration::delete_shortcuts();
    (void)integration::remove_from_user_path(dir);
  }
};

TEST(RemovalPipeline, RemovesEverythingAndReportsEachStep) {
  Installed inst;
  const auto app = shell::memory::make_app();
  ASSERT_TRUE(runtime::block_on(run_uninstall_pipeline(app, inst.dir, true)));

  const auto dir_text = path_to_text(inst.dir);
  const std::vector<Step> expected{
      {"close_app", "running", nullptr},        {"close_app", "skipped", "não estava aberto"},
      {"remove_shortcuts", "running", nullptr}, {"remove_shortcuts", "ok", nullptr},
      {"remove_path", "running", nullptr},      {"remove_path", "ok", nullptr},
      {"remove_registry", "running", nullptr},  {"remove_registry", "ok", nullptr},
      {"remove_app", "running", nullptr},       {"remove_app", "ok", dir_text},
      {"remove_data", "running", nullptr},      {"remove_data", "ok", path_to_text(inst.data)},
  };
  EXPECT_EQ(steps_of(app), expected);
  EXPECT_EQ(logs_of(app, "info"), std::vector<std::string>{"liberando processos do Vantorin…"});
  const auto done = done_of(app);
  EXPECT_EQ(done["installDir"], dir_text);
  EXPECT_EQ(done["warnings"], json::array());
  EXPECT_FALSE(fs::exists(inst.dir));
  EXPECT_FALSE(fs::exists(inst.data));
  EXPECT_FALSE(integration::read_existing_install());
  const auto still_on_path = integration::remove_from_user_path(inst.dir);
  ASSERT_TRUE(still_on_path);
  EXPECT_FALSE(*still_on_path);
}

TEST(RemovalPipeline, KeepsUserDataUnlessAskedAndSkipsWhatIsNotThere) {
  Installed inst;
  ASSERT_TRUE(integration::remove_from_user_path(inst.dir));
  const auto app = shell::memory::make_app();
  ASSERT_TRUE(runtime::block_on(run_uninstall_pipeline(app, inst.dir, false)));
  const auto steps = steps_of(app);
  ASSERT_GE(steps.size(), 6u);
  EXPECT_EQ(steps[5], (Step{"remove_path", "skipped", "não estava no PATH"}));
  EXPECT_EQ(steps.back(), (Step{"remove_data", "skipped", "preservados"}));
  EXPECT_EQ(steps[steps.size() - 2].id, "remove_app");  // no running event for remove_data
  EXPECT_TRUE(fs::exists(inst.data / "settings.toml"));

  // No data folder: "sem dados".
  testing::write_file(inst.dir / "uninstall.exe", "setup");
  const auto again = shell::memory::make_app();
  testing::ScopedEnv no_appdata("APPDATA", std::nullopt);
  ASSERT_TRUE(runtime::block_on(run_uninstall_pipeline(again, inst.dir, true)));
  const auto second = steps_of(again);
  EXPECT_EQ(second[9], (Step{"remove_app", "ok", path_to_text(inst.dir)}));
  EXPECT_EQ(second.back(), (Step{"remove_data", "skipped", "sem dados"}));
  EXPECT_EQ(done_of(again)["warnings"], json::array());
}

TEST(RemoveDirWithRetries, AFolderAlreadyGoneCountsAsRemovedWithoutAPause) {
  testing::TempDir tmp;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(runtime::block_on(remove_dir_with_retries(tmp.path / "gone", 3s, 5)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);  // one pause would already take 3 s
}

// A folder that is not an installation of the app is refused before any step: the installation
// that is registered keeps its running copy, shortcut, PATH entry and uninstall entry, and the
// folder keeps what it holds.
TEST(RemovalPipeline, RefusesAFolderThatIsNotAnInstallationBeforeAnyStep) {
  Installed inst;
  const auto running = run_app_copy(inst.dir / "vantorin.exe");
  const fs::path home = inst.profile.home;
  const fs::path documents = home / "Documentos";
  testing::write_file(documents / "tese.docx", "precious");
  testing::write_file(home / "vantorin.exe", "a file of the app's name in the profile itself");
  fs::create_directories(home / "Falso" / "uninstall.exe");
  testing::write_file(home / "Falso" / "notas.txt", "notes");
  struct Case {
    fs::path dir;
    fs::path survivor;  // a file that must still be there
  };
  const std::vector<Case> cases{
      {"", documents / "tese.docx"},
      {"Documentos", documents / "tese.docx"},
      {home, home / "vantorin.exe"},
      {documents, documents / "tese.docx"},
      {documents / "tese.docx", documents / "tese.docx"},
      {home / "Falso", home / "Falso" / "notas.txt"},
      {inst.dir / "sub" / ".." / ".." / "..", inst.dir / "vantorin.exe"},  // the app data folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(path_to_text(c.dir));
    const auto app = shell::memory::make_app();
    const auto refused = runtime::block_on(run_uninstall_pipeline(app, c.dir, true));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message().find("nada foi removido"), std::string::npos) << refused.error().message();
    EXPECT_EQ(steps_of(app), (std::vector<Step>{{"close_app", "failed", refused.error().chain()}}));
    EXPECT_EQ(shell::memory::events(app).back().name, "setup://error");
    EXPECT_TRUE(done_of(app).is_null());
    EXPECT_TRUE(fs::exists(c.survivor));
  }
  EXPECT_FALSE(running->wait(0ms).has_value());
  EXPECT_TRUE(inst.has_shortcut());
  EXPECT_TRUE(inst.on_path());
  EXPECT_TRUE(inst.registered());
  EXPECT_TRUE(fs::exists(inst.data / "settings.toml"));
  EXPECT_EQ(testing::read_file(documents / "tese.docx"), "precious");
}

// Two copies of the app from the folder, and one from a folder whose name begins the same.
TEST(RemovalPipeline, EndsOnlyTheCopiesRunningFromTheFolder) {
  Installed inst;
  const fs::path beta = inst.dir.parent_path() / (path_to_text(inst.dir.filename()) + "-Beta");
  const auto first = run_app_copy(inst.dir / "vantorin.exe");
  const auto second = run_app_copy(inst.dir / "bin" / "vantorin.exe");
  const auto other = run_app_copy(beta / "vantorin.exe");
  const auto app = shell::memory::make_app();
  ASSERT_TRUE(runtime::block_on(run_uninstall_pipeline(app, inst.dir, false)));
  const auto steps = steps_of(app);
  ASSERT_GE(steps.size(), 2u);
  EXPECT_EQ(steps[1], (Step{"close_app", "ok", "2 processo(s) fechado(s)"}));
#ifndef _WIN32
  // (Wine's taskkill cannot end a windowless process politely and does not know /T.)
  EXPECT_TRUE(first->wait(10s).has_value());
  EXPECT_TRUE(second->wait(10s).has_value());
#endif
  EXPECT_FALSE(other->wait(0ms).has_value());
  EXPECT_TRUE(fs::exists(beta / "vantorin.exe"));
}

// The app moved to a new folder: the entry, the shortcuts and a PATH entry name it, the old folder
// still holds its programs. Removing the old folder takes only what names it.
TEST(RemovalPipeline, RemovingAnOlderCopyLeavesTheCurrentInstallationsRegistration) {
  Installed current;
  const fs::path old = current.profile.home / "Antigo" / "Vantorin";
  testing::write_file(old / "vantorin.exe", "app");
  testing::write_file(old / "uninstall.exe", "setup");
  ASSERT_TRUE(integration::add_to_user_path(old));
  const std::shared_ptr<void> cleanup(nullptr, [&](void*) { (void)integration::remove_from_user_path(old); });

  const auto app = shell::memory::make_app();
  ASSERT_TRUE(runtime::block_on(run_uninstall_pipeline(app, old, false)));
  const auto steps = steps_of(app);
  EXPECT_EQ(steps[3], (Step{"remove_shortcuts", "ok", nullptr}));
  EXPECT_EQ(steps[5], (Step{"remove_path", "ok", nullptr}));
  EXPECT_EQ(steps[7], (Step{"remove_registry", "skipped",
                            "a entrada de desinstalação é da instalação em " + path_to_text(current.dir)}));
  EXPECT_EQ(done_of(app)["warnings"], json::array());
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(current.registered());
  EXPECT_TRUE(current.has_shortcut());
  EXPECT_TRUE(current.on_path());
  const auto old_on_path = integration::remove_from_user_path(old);
  ASSERT_TRUE(old_on_path);
  EXPECT_FALSE(*old_on_path);
}

// The entry and the shortcuts were written in another spelling of the folder (its short name on
// Windows, a link to its parent natively): they still name the folder being removed, and go.
TEST(RemovalPipeline, RegistrationInAnotherSpellingOfTheFolderIsRemoved) {
  Installed inst;
#ifdef _WIN32
  const fs::path spelling = testing::short_path_name(inst.dir);
  if (spelling.empty() || spelling == inst.dir) GTEST_SKIP() << "no short name for " << path_to_text(inst.dir);
#else
  const testing::HostLink parent(inst.profile.home / "Programas", inst.dir.parent_path());
  ASSERT_TRUE(parent.made);
  const fs::path spelling = parent.path / inst.dir.filename();
#endif
  ASSERT_NE(path_to_text(spelling), path_to_text(inst.dir));
  ASSERT_EQ(platform::file_identity(spelling), platform::file_identity(inst.dir));
  ASSERT_TRUE(integration::create_shortcuts(spelling / "vantorin.exe", true));
  ASSERT_TRUE(integration::write_uninstall_key({spelling, "1.2.3", 0, 10}));

  const auto app = shell::memory::make_app();
  ASSERT_TRUE(runtime::block_on(run_uninstall_pipeline(app, inst.dir, false)));
  const auto steps = steps_of(app);
  EXPECT_EQ(steps[3], (Step{"remove_shortcuts", "ok", nullptr}));
  EXPECT_EQ(steps[7], (Step{"remove_registry", "ok", nullptr}));
  EXPECT_FALSE(integration::read_existing_install());
  EXPECT_FALSE(inst.has_shortcut());
  EXPECT_FALSE(fs::exists(inst.dir));
}

// The uninstall entry names a folder whose programs are gone (or the folder itself is gone): the
// removal deregisters it all the same, and deletes the folder only when nothing else is in it.
TEST(RemovalPipeline, AFolderTheEntryNamesIsDeregisteredEvenWithoutItsPrograms) {
  struct Case {
    const char* what;
    bool exists, holds_notes;
  };
  for (const auto& c : {Case{"the programs gone, a file of the user's left", true, true},
                        Case{"the programs gone, nothing left", true, false}, Case{"the folder gone", false, false}}) {
    SCOPED_TRACE(c.what);
    Installed inst;
    fs::remove_all(inst.dir);
    if (c.exists) fs::create_directories(inst.dir);
    if (c.holds_notes) testing::write_file(inst.dir / "notas.txt", "mine");
    ASSERT_TRUE(inst.has_shortcut() && inst.on_path());
    ASSERT_FALSE(integration::holds_app_files(inst.dir));

    const auto app = shell::memory::make_app();
    const auto ran = runtime::block_on(run_uninstall_pipeline(app, inst.dir, false));
    ASSERT_TRUE(ran) << ran.error().chain();
    const auto steps = steps_of(app);
    ASSERT_EQ(steps.size(), 11u);
    EXPECT_EQ(steps[3], (Step{"remove_shortcuts", "ok", nullptr}));
    EXPECT_EQ(steps[5], (Step{"remove_path", "ok", nullptr}));
    EXPECT_EQ(steps[7], (Step{"remove_registry", "ok", nullptr}));
    EXPECT_EQ(steps[9].status, "ok");
    EXPECT_FALSE(inst.has_shortcut());
    EXPECT_FALSE(inst.on_path());
    EXPECT_FALSE(integration::recorded_install_location());
    if (c.holds_notes) {
      EXPECT_EQ(steps[9].detail, path_to_text(inst.dir) + " mantida: não tem mais o Vantorin e guarda 1 item(ns) de outros");
      EXPECT_EQ(testing::read_file(inst.dir / "notas.txt"), "mine");
    } else {
      EXPECT_EQ(steps[9].detail, path_to_text(inst.dir));
      EXPECT_FALSE(fs::exists(inst.dir));
    }
  }
}

#ifndef _WIN32
// Failures of the shortcut, PATH and uninstall-entry steps: each fails its row and adds its warning;
// only the PATH step writes no log line. (The stand-in's registry file made unreadable fails both
// registry steps; an immutable Start Menu shortcut fails its deletion, and the Desktop one still goes.)
TEST(RemovalPipeline, FailedStepsReportOnTheirRowAndTheRunGoesOn) {
  Installed inst;
  const auto programs = integration::known_folder_path(integration::KnownFolder::programs);
  const auto desktop = integration::known_folder_path(integration::KnownFolder::desktop);
  ASSERT_TRUE(programs && desktop);
  const fs::path shortcut = *programs / integration::shortcut_file_name;
  ASSERT_TRUE(fs::exists(*desktop / integration::shortcut_file_name));
  testing::ResistingFile held(shortcut, test_process);
  if (!held.held) GTEST_SKIP() << "cannot make a file resist deletion here";
  testing::write_file(inst.profile.registry_file, "{ not json");

  const auto app = shell::memory::make_app();
  ASSERT_TRUE(runtime::block_on(run_uninstall_pipeline(app, inst.dir, false)));
  const auto steps = steps_of(app);
  ASSERT_EQ(steps.size(), 11u);
  const auto failed_detail = [&](std::size_t i, const std::string& id, const std::string& begins) {
    EXPECT_EQ(steps[i].id, id);
    EXPECT_EQ(steps[i].status, "failed");
    const std::string detail = steps[i].detail.is_string() ? steps[i].detail.get<std::string>() : "";
    EXPECT_EQ(detail.rfind(begins, 0), 0u) << detail;
    return detail;
  };
  const auto shortcut_error = failed_detail(3, "remove_shortcuts", "removendo " + path_to_text(shortcut) + ": ");
  const auto path_error = failed_detail(5, "remove_path", "abrindo HKCU\\Environment: ");
  const auto registry_error = failed_detail(7, "remove_registry", "removendo chave de desinstalação: ");
  EXPECT_EQ(steps[9], (Step{"remove_app", "ok", path_to_text(inst.dir)}));
  EXPECT_EQ(logs_of(app, "stderr"), (std::vector<std::string>{shortcut_error, registry_error}));
  EXPECT_EQ(done_of(app)["warnings"], (json{shortcut_error, path_error, registry_error}));
  EXPECT_EQ(testing::read_file(inst.profile.registry_file), "{ not json");  // never overwritten
  EXPECT_TRUE(fs::exists(shortcut));
  EXPECT_FALSE(fs::exists(*desktop / integration::shortcut_file_name));
}
#endif

// How a removal deletes an installation folder: a removal in place keeps its own running program
// (and the folder) for after its exit; a staged copy moves a program that cannot be deleted while it
// runs into its own folder; either way nothing else of the folder stays.
TEST(DeleteInstallTree, KeepsOrMovesTheRunningUninstallerAndDeletesEverythingElse) {
  testing::TempDir tmp;
  const fs::path dir = tmp.path / "Vantorin";
  const auto fill = [&] {
    testing::write_file(dir / "vantorin.exe", "app");
    testing::write_file(dir / "vantorin.exe.old", "old");
    testing::write_file(dir / "resources" / "app.asar", "x");
  };

  fill();
  testing::write_file(dir / "uninstall.exe", "setup");
  ASSERT_TRUE(delete_install_tree(dir, {.kept = dir / "uninstall.exe", .held_files_to = std::nullopt}));
  EXPECT_EQ(testing::read_file(dir / "uninstall.exe"), "setup");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  // The uninstaller runs (as the quiet uninstall that waits for its staged copy does).
  fill();
  fs::remove(dir / "uninstall.exe");
  const auto running = run_app_copy(dir / "uninstall.exe");
  ASSERT_TRUE(testing::process_running(running->pid));
  const fs::path staging = tmp.path / "vantorin-uninstall-77";
  fs::create_directories(staging);
  const auto removed = delete_install_tree(dir, {.kept = std::nullopt, .held_files_to = staging});
  EXPECT_TRUE(removed) << removed.error().chain();
  EXPECT_FALSE(fs::exists(dir));
}

TEST(DataFallbackEnd, OkWhenRemovedOrScheduledElseFailedWithAWarning) {
  const fs::path data = "/home/u/AppData/Roaming/vantorin";
  const auto shown = path_to_text(data);
  struct Case {
    std::uint64_t left;
    bool scheduled, removed;
    events::StepStatus status;
    std::string detail;
    bool warning;
  };
  using enum events::StepStatus;
  for (const auto& c : std::vector<Case>{
           {0, true, true, ok, shown, false},
           {0, false, true, ok, shown, false},
           {0, true, false, ok, "0 item(ns) em uso — remoção concluída no próximo login", false},
           {3, true, true, ok, "3 item(ns) em uso — remoção concluída no próximo login", false},
           {0, false, false, failed, "0 item(ns) em uso em " + shown + " — apague manualmente após reiniciar", true},
           {2, false, true, failed, "2 item(ns) em uso em " + shown + " — apague manualmente após reiniciar", true},
       }) {
    const auto end = data_fallback_end(data, c.left, c.scheduled, c.removed);
    EXPECT_EQ(end.status, c.status) << c.detail;
    EXPECT_EQ(end.detail, c.detail);
    EXPECT_EQ(end.warning, c.warning) << c.detail;
  }
}

TEST(RemovalPipeline, WithoutApplicationItStillRemoves) {
  Installed inst;
  ASSERT_TRUE(runtime::block_on(run_uninstall_pipeline(std::nullopt, inst.dir, true)));
  EXPECT_FALSE(fs::exists(inst.dir));
  EXPECT_FALSE(fs::exists(inst.data));
}

// A fault inside a step (here: the first event throws) is reported on that step's row with
// "setup://error"; the pipeline returns.
TEST(RemovalPipeline, AnInternalFaultIsReportedOnTheStepThatRan) {
  Installed inst;
  const auto app = shell::memory::make_app();
  bool thrown = false;
  shell::memory::observe_events(app, [&](const shell::memory::RecordedEvent&) {
    if (!std::exchange(thrown, true)) throw std::runtime_error("falha interna de teste");
  });
  EXPECT_TRUE(runtime::block_on(run_uninstall_pipeline(app, inst.dir, false)));
  const auto steps = steps_of(app);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0], (Step{"close_app", "running", nullptr}));
  EXPECT_EQ(steps[1].id, "close_app");
  EXPECT_EQ(steps[1].status, "failed");
  EXPECT_NE(steps[1].detail.get<std::string>().find("falha interna de teste"), std::string::npos);
  EXPECT_EQ(shell::memory::events(app).back().name, "setup://error");
  EXPECT_TRUE(fs::exists(inst.dir / "vantorin.exe"));  // the run stopped where the fault was
}

TEST(UserDataDir, OnlyAnAbsoluteAppData) {
  struct Case {
    std::optional<std::string> appdata;
    bool some;
  };
  testing::TempDir tmp;
  for (const Case& c : {Case{std::nullopt, false}, Case{"", false}, Case{"relativo", false},
                        Case{path_to_text(tmp.path), true}}) {
    testing::ScopedEnv env("APPDATA", c.appdata);
    const auto dir = user_data_dir();
    EXPECT_EQ(dir.has_value(), c.some) << c.appdata.value_or("(unset)");
    if (dir) {
      EXPECT_EQ(*dir, tmp.path / "vantorin");
    }
  }
}

TEST(RemoveDirWithRetries, NeverEntersALinkAndNeverTouchesItsTarget) {
  testing::TempDir tmp;
  const fs::path outside = tmp.path / "outside";
  testing::write_file(outside / "keep.txt", "keep");
  testing::write_file(outside / "inner" / "deep.txt", "deep");
  const fs::path user_file = testing::write_file(tmp.path / "user.txt", "user");
  const fs::path dir = tmp.path / "install";
  testing::write_file(dir / "a.txt", "a");
  const fs::path folder_link = dir / "sub" / "link";
  const fs::path file_link = dir / "user.txt";
  fs::create_directories(folder_link.parent_path());
  const testing::HostLink folder_made(folder_link, outside);
  const testing::HostLink file_made(file_link, user_file);
  ASSERT_TRUE(folder_made.made && file_made.made);
  // What Windows and Wine show of a folder link: a reparse point, whatever its tag.
  ASSERT_EQ(platform::file_kind(folder_link), platform::FileKind::link);

  const auto removed = runtime::block_on(remove_dir_with_retries(dir, std::chrono::milliseconds(1), 2));

  EXPECT_EQ(testing::read_file(outside / "keep.txt"), "keep");
  EXPECT_EQ(testing::read_file(outside / "inner" / "deep.txt"), "deep");
  EXPECT_EQ(testing::read_file(user_file), "user");
  if (testing::running_under_wine()) {
    // Every handle on a Unix symlink is its target there: the links stay, and the removal says so.
    ASSERT_FALSE(removed);
    EXPECT_NE(removed.error().message().find("é um link"), std::string::npos) << removed.error().message();
    EXPECT_TRUE(testing::is_host_link(folder_link) || testing::is_host_link(file_link));
  } else {
    EXPECT_TRUE(removed) << removed.error().chain();
    EXPECT_FALSE(platform::anything_at(dir));
  }
}

// The data folder is a link that cannot be deleted as itself (natively its folder is made
// immutable; under Wine a Unix symlink never can be): the fallback neither empties what it leads to
// nor leaves a clean-up at the next sign-in registered for it.
TEST(RemovalPipeline, ADataFolderThatIsALinkIsNeitherEnteredNorScheduled) {
  Installed inst;
  const fs::path documents = inst.profile.home / "Documents";
  testing::write_file(documents / "keep.txt", "keep");
  testing::write_file(documents / "inner" / "deep.txt", "deep");
  fs::remove_all(inst.data);
  const testing::HostLink link(inst.data, documents);
  ASSERT_TRUE(link.made);
  ASSERT_TRUE(integration::schedule_data_cleanup(inst.data));  // left by an earlier run
#ifndef _WIN32
  struct Immutable {
    fs::path folder;
    bool on = testing::set_immutable(folder, true);
    ~Immutable() {
      if (on) testing::set_immutable(folder, false);
    }
  } undeletable{inst.profile.roaming_app_data};
  if (!undeletable.on) GTEST_SKIP() << "cannot make a folder immutable here";
#endif
  const auto app = shell::memory::make_app();
  ASSERT_TRUE(runtime::block_on(run_uninstall_pipeline(app, inst.dir, true)));

  EXPECT_EQ(testing::read_file(documents / "keep.txt"), "keep");
  EXPECT_EQ(testing::read_file(documents / "inner" / "deep.txt"), "deep");
  EXPECT_TRUE(testing::is_host_link(inst.data));
  const auto last = steps_of(app).back();
  EXPECT_EQ(last.id, "remove_data");
  EXPECT_EQ(last.status, "failed");
  EXPECT_NE(last.detail.get<std::string>().find("é um link"), std::string::npos) << last.detail;
  EXPECT_FALSE(testing::registry_value_now(platform::RegistryRoot::current_user, integration::run_once_key_path,
                                           integration::data_cleanup_value));
}

#ifdef _WIN32
TEST(RemoveDirWithRetries, GivesUpOnAFileHeldOpen) {
  testing::TempDir tmp;
  const fs::path dir = tmp.path / "locked";
  testing::write_file(dir / "held.txt", "x");
  std::ofstream held(dir / "held.txt", std::ios::app);  // opened without delete sharing
  const auto start = std::chrono::steady_clock::now();
  const auto removed = runtime::block_on(remove_dir_with_retries(dir, std::chrono::milliseconds(20), 3));
  ASSERT_FALSE(removed);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
  EXPECT_EQ(removed.error().message().rfind("não consegui remover " + path_to_text(dir) + " (", 0), 0u);
}
#endif

}  // namespace
}  // namespace vantorin::uninstall
