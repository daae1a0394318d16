/*
 * Tests how the installer chooses between install and uninstall, reads the remove-data flag and
 * the log filter, and picks the folder a removal works on. The run-mode, flag and log cases are
 * pure tables. The target cases use a fixture that clears the recorded InstallLocation before each
 * test and deletes the uninstall key after it, so each test decides for itself whether an entry
 * exists. Together they fix the order: --origin, then the uninstall entry, then the executable's
 * folder.
 */
#include "main/run_mode.hpp"

#include "main/console_log.hpp"
#include "main/uninstall_target.hpp"
#include "integration/uninstall_entry.hpp"
#include "support/text.hpp"
#include "testing/registry_fixture.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

namespace vantorin::main {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

TEST(RunMode, FromTheUninstallFlagOrTheExecutableStem) {
  struct Case {
    Args arguments;
    std::optional<fs::path> executable;
    RunMode mode;
  };
  const auto u = RunMode::uninstall;
  const auto i = RunMode::install;
  // Either source alone selects uninstall: an exact "--uninstall" anywhere (the program name
  // included), or an executable stem equal to "uninstall" in any case. Only the last extension is
  // stripped, so "uninstall.foo.exe" keeps the stem "uninstall.foo".
  const std::vector<Case> cases{
      {{"setup.exe"}, fs::path("/d/setup.exe"), i},
      {{"setup.exe", "--uninstall"}, fs::path("/d/setup.exe"), u},
      {{"--uninstall"}, std::nullopt, u},  // the program name counts
      {{"setup.exe", "--Uninstall", "--uninstall=1", "-uninstall"}, fs::path("/d/setup.exe"), i},
      {{"uninstall.exe"}, fs::path("/d/uninstall.exe"), u},
      {{"x"}, fs::path("/d/UNINSTALL.EXE"), u},
      {{"x"}, fs::path("/d/Uninstall"), u},
      {{"x"}, fs::path("/d/uninstall.foo.exe"), i},
      {{"x"}, fs::path("/d/.uninstall"), i},  // a leading dot is not an extension
      {{"x"}, fs::path("/d/uninstaller.exe"), i},
      {{"x"}, std::nullopt, i},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_mode(c.arguments, c.executable), c.mode)
        << ::testing::PrintToString(c.arguments) << " " << (c.executable ? c.executable->string() : "-");
  }
}

TEST(RemoveDataFlag, WholeArgumentsOnly) {
  EXPECT_TRUE(has_remove_data_flag(Args{"x", "--remove-data"}));
  EXPECT_TRUE(has_remove_data_flag(Args{"--remove-data"}));
  // Each only resembles the flag (a value suffix, other case, a shorter name), so none is the
  // whole argument.
  EXPECT_FALSE(has_remove_data_flag(Args{"x", "--remove-data=1", "--Remove-Data", "--remove"}));
}

TEST(LogLevel, FromTheFilterVariableWithInfoAsFallback) {
  // Absent, empty and unrecognised filters all end at info; surrounding spaces and case are
  // ignored, and "warning" is accepted beside "warn".
  const std::vector<std::pair<std::optional<std::string>, LogLevel>> cases{
      {std::nullopt, LogLevel::info}, {"", LogLevel::info},          {"debug", LogLevel::debug},
      {" WARN ", LogLevel::warn},     {"warning", LogLevel::warn},   {"error", LogLevel::error},
      {"trace", LogLevel::trace},     {"off", LogLevel::off},        {"loud", LogLevel::info},
      {"info,x", LogLevel::info},     {"\xff" "debug", LogLevel::info},
  };
  for (const auto& [filter, level] : cases) EXPECT_EQ(log_level_from_filter(filter), level) << filter.value_or("-");
  // Colour is wanted when the variable is absent or empty, and not for "1".
  EXPECT_TRUE(log_colour_wanted(std::nullopt));
  EXPECT_TRUE(log_colour_wanted(""));
  EXPECT_FALSE(log_colour_wanted("1"));
}

// The uninstall entry lives in the sandbox's registry file (Linux) or the prefix's registry (Wine).
struct UninstallTargetTest : ::testing::Test {
  testing::SandboxProfile profile;
  testing::SavedRegistryValue location{platform::RegistryRoot::current_user,
                                       std::string(integration::uninstall_key_path), "InstallLocation"};
  fs::path recorded = profile.home / "Recorded";
  fs::path beside = profile.home / "Beside";
  fs::path executable = beside / "uninstall.exe";

  void SetUp() override {
    // With the value cleared, a test sees a recorded location only after it calls record_entry.
    location.clear();
    fs::create_directories(recorded);
    fs::create_directories(beside);
  }
  void record_entry() {
    ASSERT_TRUE(integration::write_uninstall_key({recorded, "1.0.0", 0, 1}));
  }
  // The result is ignored because tests that never called record_entry have no key to delete.
  void TearDown() override { (void)integration::delete_uninstall_key(); }
};

TEST_F(UninstallTargetTest, OriginThenTheUninstallEntryThenTheExecutablesFolder) {
  testing::write_file(beside / "vantorin.exe", "app");
  const Args with_origin{"x", "--origin", "first", "--origin", "second"};
  // Only the first "--origin" counts, so "second" is ignored.
  EXPECT_EQ(resolve_uninstall_target(with_origin, executable), fs::path("first"));
  // An empty value is still returned, as an empty path, instead of falling through.
  EXPECT_EQ(resolve_uninstall_target(Args{"x", "--origin", ""}, executable), fs::path(""));

  // "--origin" as the last argument counts as absent.
  EXPECT_EQ(resolve_uninstall_target(Args{"x", "--origin"}, executable), beside);
  record_entry();
  // A recorded entry wins over the executable's folder, even though that folder holds
  // vantorin.exe.
  EXPECT_EQ(resolve_uninstall_target(Args{"x", "--origin"}, executable), recorded);
  EXPECT_EQ(resolve_uninstall_target(Args{"x"}, std::nullopt), recorded);
}

TEST_F(UninstallTargetTest, TheExecutablesFolderOnlyWithAnApplicationFileInIt) {
  EXPECT_EQ(resolve_uninstall_target(Args{"x"}, executable), std::nullopt);
  // A directory named vantorin.exe is not taken as the app.
  fs::create_directories(beside / "vantorin.exe");
  EXPECT_EQ(resolve_uninstall_target(Args{"x"}, executable), std::nullopt);
  EXPECT_EQ(resolve_uninstall_target(Args{"x"}, std::nullopt), std::nullopt);
  // An uninstall.exe is no sign of the app: a copy of the setup of that name, or another program's
  // uninstaller, in a folder of other files finds nothing to remove.
  testing::write_file(executable, "setup");
  testing::write_file(beside / "dados.db", "another program's");
  EXPECT_EQ(resolve_uninstall_target(Args{"x"}, executable), std::nullopt);
  // The leftovers of an interrupted payload step do count.
  for (const char* leftover : {"vantorin.exe.new", "vantorin.exe.old"}) {
    SCOPED_TRACE(leftover);
    testing::write_file(beside / leftover, "app");
    EXPECT_EQ(resolve_uninstall_target(Args{"x"}, executable), beside);
    // Removing each leftover before the next shows that each one counts on its own.
    fs::remove(beside / leftover);
  }
}

// An entry whose folder is gone still names the installation to deregister.
TEST_F(UninstallTargetTest, AnEntryWhoseFolderIsGoneStillNamesIt) {
  record_entry();
  fs::remove_all(recorded);
  // The recorded folder is gone, so read_existing_install finds nothing, yet the recorded path is
  // still the target.
  ASSERT_FALSE(integration::read_existing_install());
  EXPECT_EQ(resolve_uninstall_target(Args{"x"}, executable), recorded);
}

}  // namespace
}  // namespace vantorin::main
