/*
 * Tests the WebView2 runtime finder and loader against temporary folders and the current user's
 * registry. RuntimeFolder builds a folder laid out like an installed runtime, and the load_runtime
 * table breaks it in one way per case, checking the error's text and kind. The RegisteredRuntime
 * fixture saves and clears every registry value the finder reads. Each case then writes only the
 * values it needs, so the search order alone decides the answer. The last test runs the setup
 * program against a broken registration and reads its exit code and standard error.
 */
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
  // Each member is built from the ones above it, so declaration order is initialisation order;
  // every path lies inside root.
  testing::TempDir root{"vantorin-webview2"};
  fs::path location = root.path / "Application";
  fs::path version_folder = location / "120.0.2210.91";
  fs::path client_dll = version_folder / client_dll_path;

  void put_dll(const fs::path& source) const {
    // client_dll_path holds subfolders (EBWebView\x64), which must exist before the copy.
    fs::create_directories(client_dll.parent_path());
    fs::copy_file(source, client_dll, fs::copy_options::overwrite_existing);
  }
};

struct BrokenRuntime {
  const char* name;
  // Puts exactly one fault into a fresh folder, so load_runtime stops at a known step.
  std::function<void(const RuntimeFolder&)> arrange;
  // Only a substring of the error chain is expected, not the whole message.
  std::string_view says;
  ErrorKind kind;
};

TEST(LoadRuntime, EveryBrokenRuntimeIsAClearError) {
  // The cases get further through load_runtime one by one: no folder, a folder without the DLL, a
  // file that LoadLibraryExW rejects, and a DLL lacking the export; the first two are not_found,
  // the loader's own failures are other.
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
    // A new folder per case keeps one case's files out of the next.
    RuntimeFolder folder;
    broken.arrange(folder);
    const auto loaded = load_runtime(folder.version_folder);
    ASSERT_FALSE(loaded) << broken.name;
    EXPECT_NE(loaded.error().chain().find(broken.says), std::string::npos)
        << broken.name << ": " << loaded.error().chain();
    EXPECT_EQ(loaded.error().kind, broken.kind) << broken.name;
  }
}

// Every registry place of the runtime, each put back at the end; the tests fill the current
// user's places and the machine's client state in its 32-bit view, which is read before them.
struct RegisteredRuntime : ::testing::Test {
  std::vector<std::unique_ptr<testing::SavedRegistryValue>> saved;
  // register_client writes the client key's "pv" and "location" here.
  const RegistryPlace& user_place = runtime_version_places[2];
  const RegistryPlace& machine_state = runtime_folder_places[0];
  const RegistryPlace& user_state = runtime_folder_places[1];
  RuntimeFolder folder;

  void SetUp() override {
    for (const auto& place : runtime_version_places) {
      for (const char* name : {"pv", "location"}) {
        // Clearing both names of every version place, and below the EBWebView value of both folder
        // places, starts each test with nothing registered in any place the finder reads.
        saved.push_back(std::make_unique<testing::SavedRegistryValue>(place.root, std::string(place.key), name));
        saved.back()->clear();
      }
    }
    for (const auto& [root, key] : runtime_folder_places) {
      saved.push_back(std::make_unique<testing::SavedRegistryValue>(root, std::string(key),
                                                                    std::string(runtime_folder_value)));
      saved.back()->clear();
    }
  }
  // The client key: its version and, when given, its "location".
  void register_client(std::string_view version, std::optional<fs::path> location) const {
    // The version alone makes a registration exist, but without "location" it gives the finder no
    // folder.
    testing::put_registry_value(user_place.root, user_place.key, "pv", platform::encode_sz(version));
    if (location) {
      testing::put_registry_value(user_place.root, user_place.key, "location",
                                  platform::encode_sz(path_to_text(*location)));
    }
  }
  // The client state: the version folder itself, the user's or the machine's.
  void register_state(const fs::path& version_folder) const { register_state(user_state, version_folder); }
  void register_machine_state(const fs::path& version_folder) const { register_state(machine_state, version_folder); }
  // Static, so the user's and the machine's overloads share one writer of the EBWebView value.
  static void register_state(const RegistryPlace& place, const fs::path& version_folder) {
    testing::put_registry_value(place.root, place.key, runtime_folder_value,
                                platform::encode_sz(path_to_text(version_folder)));
  }
};

TEST_F(RegisteredRuntime, NothingRegisteredIsNotFound) {
  // With nothing registered there is no candidate folder, which fails as not_found.
  EXPECT_TRUE(registered_version_folder().error().is_not_found());
  register_client("120.0.2210.91", std::nullopt);
  // Now only "pv" is set, with no location and no client state, so the other message is expected.
  const auto without_location = registered_version_folder();
  ASSERT_FALSE(without_location);
  EXPECT_NE(without_location.error().chain().find("não diz onde ele está"), std::string::npos)
      << without_location.error().chain();
}

// The registry as installers leave it, and the folder the runtime's loader would take, or what the
// error says.
TEST_F(RegisteredRuntime, TheFolderIsFoundWhereTheRuntimesLoaderLooks) {
  struct Case {
    const char* name;
    // Given the folders (current, other, old) laid out below one location; answers the folder expected.
    std::function<std::optional<fs::path>(const RegisteredRuntime&, const fs::path& current, const fs::path& other,
                                          const fs::path& old)>
        arrange;
    std::string_view error = {};
  };
  // Each case starts from a cleared registry and three folders, each holding a client DLL file;
  // the finder only tests that the file exists and never loads it, so plain text passes.
  const std::vector<Case> cases{
      {"only the client state",
       [](const RegisteredRuntime& t, const fs::path& current, const fs::path&, const fs::path&) {
         t.register_state(current);
         return std::optional(current);
       }},
      {"only the client key's location and version",
       [](const RegisteredRuntime& t, const fs::path& current, const fs::path&, const fs::path&) {
         // The filename of current is its version and its parent is the location, so the location
         // joined with the version rebuilds current.
         t.register_client(path_to_text(current.filename()), current.parent_path());
         return std::optional(current);
       }},
      {"both, disagreeing: the client state wins",
       [](const RegisteredRuntime& t, const fs::path& current, const fs::path& other, const fs::path&) {
         // Client-state folders come before the location's folder in registered_folders, so
         // current is answered over other.
         t.register_client(path_to_text(other.filename()), other.parent_path());
         t.register_state(current);
         return std::optional(current);
       }},
      {"a client state without its DLL: the client key's folder",
       [](const RegisteredRuntime& t, const fs::path& current, const fs::path& other, const fs::path&) {
         // The client-state folder fails missing_files, and the search moves on to the location's
         // folder.
         fs::remove(current / client_dll_path);
         t.register_state(current);
         t.register_client(path_to_text(other.filename()), other.parent_path());
         return std::optional(other);
       }},
      {"only the machine's 32-bit view",
       [](const RegisteredRuntime& t, const fs::path& current, const fs::path&, const fs::path&) {
         t.register_machine_state(current);
         return std::optional(current);
       }},
      {"the machine's folder without its DLL and a good user folder: the user's",
       [](const RegisteredRuntime& t, const fs::path& current, const fs::path& other, const fs::path&) {
         // The machine's folder fails for its DLL, so the user's client state is tried next.
         fs::remove(current / client_dll_path);
         t.register_machine_state(current);
         t.register_state(other);
         return std::optional(other);
       }},
      {"both good: the machine's wins",
       [](const RegisteredRuntime& t, const fs::path& current, const fs::path& other, const fs::path&) {
         // Both folders are usable, and the first place in runtime_folder_places answers.
         t.register_machine_state(current);
         t.register_state(other);
         return std::optional(current);
       }},
      {"the machine's below the floor and a good user folder: the user's",
       [](const RegisteredRuntime& t, const fs::path& current, const fs::path&, const fs::path& old) {
         // The machine's folder fails the version floor, so the user's folder is tried next.
         t.register_machine_state(old);
         t.register_state(current);
         return std::optional(current);
       }},
      {"a version older than the first stable runtime",
       [](const RegisteredRuntime& t, const fs::path&, const fs::path&, const fs::path& old) {
         // The only candidate is too old, so its reason becomes the error, naming both versions.
         t.register_state(old);
         return std::optional<fs::path>();
       },
       "o runtime do WebView2 86.0.600.0 é antigo demais: é preciso a versão 86.0.616.0 ou mais nova"},
      {"a folder without the client DLL",
       [](const RegisteredRuntime& t, const fs::path& current, const fs::path&, const fs::path&) {
         fs::remove(current / client_dll_path);
         t.register_state(current);
         return std::optional<fs::path>();
       },
       "a biblioteca do runtime do WebView2 não existe"},
      {"a folder that names no version",
       [](const RegisteredRuntime& t, const fs::path& current, const fs::path&, const fs::path&) {
         // "Application" is a name that from_chars cannot read, so the folder is refused before
         // its files are checked.
         t.register_state(current.parent_path());
         return std::optional<fs::path>();
       },
       "não tem o nome de uma versão"},
  };
  for (const auto& shape : cases) {
    // Clearing between cases drops whatever the previous case wrote.
    for (const auto& value : saved) value->clear();  // nothing registered
    testing::TempDir root{"vantorin-webview2"};
    const fs::path location = root.path / "Application";
    const fs::path current = location / "120.0.2210.91";
    const fs::path other = location / "119.0.2151.97";
    const fs::path old = location / "86.0.600.0";
    // Every folder starts with its DLL, so each case removes only what it breaks.
    for (const auto& version_folder : {current, other, old}) {
      testing::write_file(version_folder / client_dll_path, "a client DLL");
    }
    // arrange writes the registry and answers the folder it expects, or nothing when the finder
    // must fail.
    const auto expected = shape.arrange(*this, current, other, old);
    const auto found = registered_version_folder();
    if (expected) {
      ASSERT_TRUE(found) << shape.name << ": " << found.error().chain();
      EXPECT_EQ(*found, *expected) << shape.name;
    } else {
      // The streamed path is read only when the assertion fails, that is, when found holds a
      // folder.
      ASSERT_FALSE(found) << shape.name << ": found " << path_to_text(*found);
      EXPECT_NE(found.error().chain().find(shape.error), std::string::npos)
          << shape.name << ": " << found.error().chain();
    }
  }
}

// The program with a registered runtime that cannot run: the window cannot open, and the process
// says why on standard error and ends with the start-up failure code, without crashing.
TEST_F(RegisteredRuntime, TheProgramEndsWithAClearErrorWhenTheRuntimeIsBroken) {
  struct Case {
    const char* name;
    bool with_dll;
    std::string_view says;
  };
  // The first case fails in the finder's file check; the second passes the finder and fails in
  // load_runtime at the export.
  for (const Case& broken : {Case{"folder missing", false, "a pasta do runtime do WebView2 não existe"},
                             Case{"export missing", true, "falta a função"}}) {
    RuntimeFolder runtime;
    if (broken.with_dll) runtime.put_dll(VANTORIN_RUNTIME_WITHOUT_EXPORT);
    testing::put_registry_value(user_place.root, user_place.key, "pv",
                                platform::encode_sz(path_to_text(runtime.version_folder.filename())));
    testing::put_registry_value(user_place.root, user_place.key, "location",
                                platform::encode_sz(path_to_text(runtime.location)));
    // Removing the location after registering leaves a valid version name that points at no
    // folder, so missing_files reports that the folder does not exist.
    if (!broken.with_dll) fs::remove_all(runtime.location);
    // Silent: with a display the fatal error would also wait in an error box.
    const auto ran = platform::run_captured(VANTORIN_SETUP_PROGRAM, {"--silent"}, {1 << 20, 1 << 20, std::nullopt});
    ASSERT_TRUE(ran) << broken.name << ": " << ran.error().chain();
    EXPECT_EQ(ran->exit_code, 101u) << broken.name;
    // The runtime's own reason must appear in the same stream as the program's fatal-error prefix.
    EXPECT_NE(ran->err.find("error while running Vantorin Setup: não foi possível abrir a janela: "),
              std::string::npos)
        << broken.name << ": " << ran->err;
    EXPECT_NE(ran->err.find(broken.says), std::string::npos) << broken.name << ": " << ran->err;
  }
}

}  // namespace
}  // namespace vantorin::shell::webview2
