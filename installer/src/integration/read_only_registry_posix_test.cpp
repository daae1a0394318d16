// A registry store file that cannot be replaced (the immutable attribute, which binds root too):
// every change fails with the system's error, nothing reports a success, the file keeps its bytes
// and what it holds can still be read.

#include "integration/data_cleanup.hpp"
#include "integration/uninstall_entry.hpp"
#include "integration/user_path.hpp"
#include "platform/os_error.hpp"
#include "platform/registry.hpp"
#include "support/text.hpp"
#include "testing/sandbox.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace vantorin::integration {
namespace {

namespace fs = std::filesystem;

// The immutable attribute through chattr; false when the tool or the file system cannot set it.
bool set_immutable(const fs::path& path, bool on) {
  const std::string command =
      fmt::format("chattr {}i '{}' 2>/dev/null", on ? '+' : '-', path.native());
  return std::system(command.c_str()) == 0;
}

struct Immutable {
  fs::path path;
  bool on;
  explicit Immutable(fs::path p) : path(std::move(p)), on(set_immutable(path, true)) {}
  ~Immutable() {
    if (on) set_immutable(path, false);
  }
};

// The names in the registry file's folder, which must hold no leftover temporary file.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::ranges::sort(names);
  return names;
}

template <class T>
Result<> as_void(const Result<T>& r) {
  if (!r) return std::unexpected(r.error());
  return {};
}

// One change that must fail on the locked store, and the context phrase its error must carry
// (none: the system's error itself).
struct Change {
  const char* name;
  Result<> result;
  std::string_view phrase;
};

// Each change's error reads as its phrase, ": " and the system's refusal of the file's replacement.
void expect_refused(const std::vector<Change>& changes) {
  const std::string refusal = platform::os_error(EPERM).chain();
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    ASSERT_FALSE(change.result) << "reported a success that the file could not hold";
    EXPECT_EQ(change.result.error().chain(),
              change.phrase.empty() ? refusal : fmt::format("{}: {}", change.phrase, refusal));
  }
}

TEST(ReadOnlyRegistry, EveryChangeFailsAndTheFileStaysIntact) {
  testing::SandboxProfile profile;
  const fs::path install_dir = profile.local_app_data / "Programs" / "Vantorin";
  fs::create_directories(install_dir);  // an entry counts only while its folder exists
  ASSERT_TRUE(add_to_user_path(profile.home / "bin"));
  ASSERT_TRUE(write_uninstall_key({install_dir, "1.0.0", 2, 1234}));
  const std::string before = testing::read_file(profile.registry_file);
  const auto folder_before = names_in(profile.registry_file.parent_path());

  Immutable locked(profile.registry_file);
  if (!locked.on) GTEST_SKIP() << "no immutable attribute on this file system (or not root)";

  // The uninstall key exists, so its first value is what fails; RunOnce does not, so its key is.
  expect_refused({
      {"add to PATH", as_void(add_to_user_path(profile.home / "other")), "gravando PATH do usuário"},
      {"remove from PATH", as_void(remove_from_user_path(profile.home / "bin")), "gravando PATH do usuário"},
      {"write the uninstall entry", write_uninstall_key({install_dir, "2.0.0", 3, 99}), ""},
      {"delete the uninstall entry", delete_uninstall_key(), "removendo chave de desinstalação"},
      {"schedule the data clean-up", schedule_data_cleanup(profile.roaming_app_data / "vantorin"), "abrindo RunOnce"},
      {"create a key", as_void(platform::create_key(platform::RegistryRoot::current_user, "Software\\New")), ""},
  });
  EXPECT_EQ(testing::read_file(profile.registry_file), before);
  EXPECT_EQ(names_in(profile.registry_file.parent_path()), folder_before);

  // What was there reads as before.
  const auto existing = read_existing_install();
  ASSERT_TRUE(existing);
  EXPECT_EQ(existing->version, "1.0.0");
  EXPECT_EQ(existing->fix, 2u);
}

TEST(ReadOnlyRegistry, AMissingUninstallKeyAndAnExistingRunOnceFailAtTheirOtherStep) {
  testing::SandboxProfile profile;
  ASSERT_TRUE(platform::create_key(platform::RegistryRoot::current_user, run_once_key_path));
  Immutable locked(profile.registry_file);
  if (!locked.on) GTEST_SKIP() << "no immutable attribute on this file system (or not root)";
  expect_refused({
      {"write the uninstall entry", write_uninstall_key({profile.home / "Vantorin", "2.0.0", 3, 99}),
       "criando chave de desinstalação"},
      {"schedule the data clean-up", schedule_data_cleanup(profile.roaming_app_data / "vantorin"), "gravando RunOnce"},
  });
}

}  // namespace
}  // namespace vantorin::integration
