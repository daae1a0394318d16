#include "uninstall/removal_pipeline.hpp"

#include "integration/shortcuts.hpp"
#include "integration/uninstall_entry.hpp"
#include "integration/user_path.hpp"
#include "runtime/runtime.hpp"
#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"
#include "testing/sandbox.hpp"
#include "uninstall/remove_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace vantorin::uninstall {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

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
  runtime::block_on(run_uninstall_pipeline(app, inst.dir, true));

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
  runtime::block_on(run_uninstall_pipeline(app, inst.dir, false));
  const auto steps = steps_of(app);
  ASSERT_GE(steps.size(), 2u);
  EXPECT_EQ(steps[5], (Step{"remove_path", "skipped", "não estava no PATH"}));
  EXPECT_EQ(steps.back(), (Step{"remove_data", "skipped", "preservados"}));
  EXPECT_EQ(steps[steps.size() - 2].id, "remove_app");  // no running event for remove_data
  EXPECT_TRUE(fs::exists(inst.data / "settings.toml"));

  // No data folder and no installation folder left: "sem dados", and a gone folder is removed.
  const auto again = shell::memory::make_app();
  testing::ScopedEnv no_appdata("APPDATA", std::nullopt);
  runtime::block_on(run_uninstall_pipeline(again, inst.dir, true));
  const auto second = steps_of(again);
  EXPECT_EQ(second[9], (Step{"remove_app", "ok", path_to_text(inst.dir)}));
  EXPECT_EQ(second.back(), (Step{"remove_data", "skipped", "sem dados"}));
  EXPECT_EQ(done_of(again)["warnings"], json::array());
}

TEST(RemovalPipeline, RefusesToWipeAFolderThatIsNotAnInstallation) {
  testing::SandboxProfile profile;
  const fs::path documents = profile.home / "Documentos";
  testing::write_file(documents / "tese.docx", "precious");
  const auto app = shell::memory::make_app();
  runtime::block_on(run_uninstall_pipeline(app, documents, false));
  EXPECT_TRUE(fs::exists(documents / "tese.docx"));
  const auto steps = steps_of(app);
  EXPECT_EQ(steps[9].id, "remove_app");
  EXPECT_EQ(steps[9].status, "failed");
  const auto warnings = done_of(app)["warnings"];
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], steps[9].detail);
  EXPECT_EQ(logs_of(app, "stderr"), std::vector<std::string>{warnings[0].get<std::string>()});
}

TEST(RemovalPipeline, WithoutApplicationItStillRemoves) {
  Installed inst;
  runtime::block_on(run_uninstall_pipeline(std::nullopt, inst.dir, true));
  EXPECT_FALSE(fs::exists(inst.dir));
  EXPECT_FALSE(fs::exists(inst.data));
}

TEST(RemovalTask, ClearsBusyAfterTheDoneEvent) {
  Installed inst;
  auto state = std::make_shared<commands::SetupState>();
  state->busy = true;
  const auto app = shell::memory::make_app();
  runtime::block_on(run_uninstall_task(app, state, inst.dir, false));
  EXPECT_FALSE(state->busy);
  EXPECT_FALSE(done_of(app).is_null());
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

TEST(RemoveDirWithRetries, LinksAreRemovedAsLinksAndTheirTargetsSurvive) {
  testing::TempDir tmp;
  const fs::path outside = tmp.path / "outside";
  testing::write_file(outside / "keep.txt", "keep");
  const fs::path dir = tmp.path / "install";
  testing::write_file(dir / "a.txt", "a");
  std::error_code ec;
  fs::create_directory_symlink(outside, dir / "link", ec);
  if (ec) GTEST_SKIP() << "no directory links here: " << ec.message();
  EXPECT_TRUE(runtime::block_on(remove_dir_with_retries(dir, std::chrono::milliseconds(1), 2)));
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_EQ(testing::read_file(outside / "keep.txt"), "keep");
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
