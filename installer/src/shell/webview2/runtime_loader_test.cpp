#include "shell/webview2/runtime_loader.hpp"

#include "platform/child_process.hpp"
#include "platform/registry_text.hpp"
#include "platform/windows/wide.hpp"
#include "shell/webview2_registration.hpp"
#include "support/text.hpp"
#include "testing/registry_fixture.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace vantorin::shell::webview2 {
namespace {

namespace fs = std::filesystem;

// A runtime-shaped folder: <root>\Application\<version>\EBWebView\x64\EmbeddedBrowserWebView.dll.
struct RuntimeFolder {
  testing::TempDir root{"vantorin-webview2"};
  fs::path location = root.path / "Application";
  fs::path version_folder = location / "120.0.2210.91";
  fs::path client_dll = version_folder / client_dll_path;

  void put_dll(const fs::path& source) const {
    fs::create_directories(client_dll.parent_path());
    fs::copy_file(source, client_dll, fs::copy_options::overwrite_existing);
  }
};

struct BrokenRuntime {
  const char* name;
  std::function<void(const RuntimeFolder&)> arrange;
  std::string_view says;
  ErrorKind kind;
};

TEST(LoadRuntime, EveryBrokenRuntimeIsAClearError) {
  const std::vector<BrokenRuntime> cases{
      {"no version folder", [](const RuntimeFolder&) {}, "a pasta do runtime do WebView2 não existe",
       ErrorKind::not_found},
      {"no client DLL", [](const RuntimeFolder& f) { fs::create_directories(f.version_folder); },
       "a biblioteca do runtime do WebView2 não existe", ErrorKind::not_found},
      {"a client DLL that is no program",
       [](const RuntimeFolder& f) { testing::write_file(f.client_dll, "not a program"); },
       "não foi possível carregar", ErrorKind::other},
      {"a client DLL without the export",
       [](const RuntimeFolder& f) { f.put_dll(VANTORIN_RUNTIME_WITHOUT_EXPORT); },
       "falta a função CreateWebViewEnvironmentWithOptionsInternal", ErrorKind::other},
  };
  for (const auto& broken : cases) {
    RuntimeFolder folder;
    broken.arrange(folder);
    const auto loaded = load_runtime(folder.version_folder);
    ASSERT_FALSE(loaded) << broken.name;
    EXPECT_NE(loaded.error().chain().find(broken.says), std::string::npos)
        << broken.name << ": " << loaded.error().chain();
    EXPECT_EQ(loaded.error().kind, broken.kind) << broken.name;
  }
}

// The registry places of the runtime's version, each put back at the end; the current user's
// place is the one the tests fill.
struct RegisteredRuntime : ::testing::Test {
  std::vector<std::unique_ptr<testing::SavedRegistryValue>> saved;
  const RegistryPlace& user_place = runtime_version_places[2];
  RuntimeFolder folder;

  void SetUp() override {
    for (const auto& place : runtime_version_places) {
      for (const char* name : {"pv", "location"}) {
        saved.push_back(std::make_unique<testing::SavedRegistryValue>(place.root, std::string(place.key), name));
        saved.back()->clear();
      }
    }
  }
  void register_runtime(std::optional<fs::path> location) const {
    testing::put_registry_value(user_place.root, user_place.key, "pv",
                                platform::encode_sz(path_to_text(folder.version_folder.filename())));
    if (location) {
      testing::put_registry_value(user_place.root, user_place.key, "location",
                                  platform::encode_sz(path_to_text(*location)));
    }
  }
};

TEST_F(RegisteredRuntime, TheVersionFolderIsTheLocationJoinedWithTheVersion) {
  EXPECT_TRUE(registered_version_folder().error().is_not_found());
  register_runtime(std::nullopt);
  const auto without_location = registered_version_folder();
  ASSERT_FALSE(without_location);
  EXPECT_NE(without_location.error().chain().find("120.0.2210.91"), std::string::npos);
  register_runtime(folder.location);
  EXPECT_EQ(registered_version_folder(), folder.version_folder);
}

// The program with a registered runtime that cannot run: the window cannot open, and the process
// says why on standard error and ends with the start-up failure code, without crashing.
TEST_F(RegisteredRuntime, TheProgramEndsWithAClearErrorWhenTheRuntimeIsBroken) {
  struct Case {
    const char* name;
    bool with_dll;
    std::string_view says;
  };
  for (const Case& broken : {Case{"folder missing", false, "a pasta do runtime do WebView2 não existe"},
                             Case{"export missing", true, "falta a função"}}) {
    RuntimeFolder runtime;
    if (broken.with_dll) runtime.put_dll(VANTORIN_RUNTIME_WITHOUT_EXPORT);
    testing::put_registry_value(user_place.root, user_place.key, "pv",
                                platform::encode_sz(path_to_text(runtime.version_folder.filename())));
    testing::put_registry_value(user_place.root, user_place.key, "location",
                                platform::encode_sz(path_to_text(runtime.location)));
    if (!broken.with_dll) fs::remove_all(runtime.location);
    const auto ran = platform::run_captured(VANTORIN_SETUP_PROGRAM, {});
    ASSERT_TRUE(ran) << broken.name << ": " << ran.error().chain();
    EXPECT_EQ(ran->exit_code, 101u) << broken.name;
    EXPECT_NE(ran->err.find("error while running Vantorin Setup: não foi possível abrir a janela: "),
              std::string::npos)
        << broken.name << ": " << ran->err;
    EXPECT_NE(ran->err.find(broken.says), std::string::npos) << broken.name << ": " << ran->err;
  }
}

}  // namespace
}  // namespace vantorin::shell::webview2
