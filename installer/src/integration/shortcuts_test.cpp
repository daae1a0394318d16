/*
 * Tests create_shortcut, create_shortcuts and delete_shortcuts against the Start Menu programs and
 * Desktop folders that known_folder_path reports, then default_install_dir and
 * has_unpaired_surrogate. The ShortcutsTest fixture builds a sandboxed profile, works out both
 * shortcut paths and writes a two-byte vantorin.exe under the profile's local app data. SetUp and
 * TearDown clear both shortcut paths, so each test starts and ends without them. A made shortcut
 * is checked by reading it back with load_shell_link and comparing every field that
 * create_shortcut sets.
 */
#include "integration/shortcuts.hpp"

#include "integration/default_install_dir.hpp"
#include "integration/known_folder_path.hpp"
#include "platform/files.hpp"
#include "platform/shell_links.hpp"
#include "support/text.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

namespace vantorin::integration {
namespace {

namespace fs = std::filesystem;

// On a failed lookup the test is marked failed but an empty path comes back, so the fixture still
// builds; the shortcut path is then the bare file name.
fs::path folder_of(KnownFolder folder) {
  auto path = known_folder_path(folder);
  EXPECT_TRUE(path) << path.error().chain();
  return path.value_or(fs::path());
}

// The shortcuts go to the user's real shell folders under Wine (the prefix's): each test starts
// and ends without them.
struct ShortcutsTest : ::testing::Test {
  testing::SandboxProfile profile;
  fs::path start_menu = folder_of(KnownFolder::programs) / shortcut_file_name;
  fs::path desktop = folder_of(KnownFolder::desktop) / shortcut_file_name;
  // Declared after profile, so profile.local_app_data is already set when this runs; the non-ASCII
  // folder name checks that paths keep their text through a saved link.
  fs::path install_dir = profile.local_app_data / "Programs" / text_to_path("Vantorin ção");
  fs::path executable = testing::write_file(install_dir / "vantorin.exe", "MZ");

  // remove_all rather than remove, because some tests put a non-empty folder at the Start Menu
  // shortcut path; the error_code overload keeps a missing path from throwing.
  void remove_shortcuts() {
    std::error_code ignored;
    fs::remove_all(start_menu, ignored);
    fs::remove_all(desktop, ignored);
  }
  void SetUp() override { remove_shortcuts(); }
  void TearDown() override { remove_shortcuts(); }

  // An ASSERT failure here leaves only this helper, so the calling test goes on to its next check.
  void expect_shortcut_to_executable(const fs::path& shortcut) {
    auto link = platform::load_shell_link(shortcut);
    ASSERT_TRUE(link) << link.error().chain();
    EXPECT_EQ(path_to_text(link->target), path_to_text(executable));
    EXPECT_EQ(path_to_text(link->working_folder), path_to_text(install_dir));
    EXPECT_EQ(path_to_text(link->icon), path_to_text(executable));
    EXPECT_EQ(link->icon_index, 0);
    EXPECT_EQ(link->description, "Vantorin — squad de agentes de código");
  }
};

// The first call must leave the Desktop alone; the second runs over the existing Start Menu
// shortcut and must rewrite it and add the Desktop one.
TEST_F(ShortcutsTest, StartMenuAlwaysDesktopOnRequest) {
  auto made = create_shortcuts(executable, false);
  ASSERT_TRUE(made) << made.error().chain();
  expect_shortcut_to_executable(start_menu);
  EXPECT_FALSE(fs::exists(desktop));

  ASSERT_TRUE(create_shortcuts(executable, true));
  expect_shortcut_to_executable(start_menu);
  expect_shortcut_to_executable(desktop);
}

// Both shortcuts first point at another file with another working folder, so each field checked
// afterwards must have been rewritten.
TEST_F(ShortcutsTest, ExistingShortcutsAreReplaced) {
  const fs::path old_target = testing::write_file(profile.temp / "old.exe", "MZ");
  ASSERT_TRUE(create_shortcut(start_menu, old_target, profile.temp));
  ASSERT_TRUE(create_shortcut(desktop, old_target, profile.temp));
  ASSERT_TRUE(create_shortcuts(executable, true));
  expect_shortcut_to_executable(start_menu);
  expect_shortcut_to_executable(desktop);
}

// Saving over a folder fails, and since the Start Menu comes first, the Desktop shortcut is never
// tried.
TEST_F(ShortcutsTest, FailedStartMenuSaveLeavesTheDesktopAlone) {
  fs::create_directories(start_menu / "in the way");  // a folder where the file would go
  auto made = create_shortcuts(executable, true);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().message(), "IPersistFile::Save");
  // The message is the failing call's name, and at least one more phrase gives the system's cause.
  EXPECT_GE(made.error().phrases.size(), 2u) << made.error().chain();  // the cause follows
  EXPECT_FALSE(fs::exists(desktop));
}

TEST_F(ShortcutsTest, DeleteRemovesWhatExists) {
  // With nothing at either path both are skipped, and that is success, not an error.
  EXPECT_TRUE(delete_shortcuts());  // neither exists
  ASSERT_TRUE(create_shortcuts(executable, true));
  ASSERT_TRUE(delete_shortcuts());
  EXPECT_FALSE(fs::exists(start_menu));
  EXPECT_FALSE(fs::exists(desktop));
}

// One shortcut that cannot be deleted does not keep the other from going; a read-only shortcut is
// deleted like any other.
TEST_F(ShortcutsTest, ReadOnlyShortcutsGoAndOneFailureDoesNotKeepTheOther) {
  struct Case {
    const char* what;
    bool start_menu_in_the_way;  // a non-empty folder where the Start Menu shortcut is
  };
  // Each case starts from removed shortcuts and a fresh Desktop shortcut, so one case leaves
  // nothing behind for the other.
  for (const auto& c : {Case{"read-only Start Menu shortcut", false}, Case{"Start Menu in the way", true}}) {
    SCOPED_TRACE(c.what);
    remove_shortcuts();
    ASSERT_TRUE(create_shortcut(desktop, executable, install_dir));
    if (c.start_menu_in_the_way) {
      testing::write_file(start_menu / "inside", "x");
    } else {
      ASSERT_TRUE(create_shortcut(start_menu, executable, install_dir));
      fs::permissions(start_menu, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
      // Makes sure the write bits really went, or the read-only case would prove nothing.
      ASSERT_EQ(fs::status(start_menu).permissions() & fs::perms::owner_write, fs::perms::none);
    }
    auto deleted = delete_shortcuts();
    EXPECT_FALSE(fs::exists(desktop));
    if (c.start_menu_in_the_way) {
      ASSERT_FALSE(deleted);
      EXPECT_EQ(deleted.error().message(), "removendo " + path_to_text(start_menu));
      // The chain must carry the system's error text as well as the "removendo" context.
      EXPECT_NE(deleted.error().chain().find("(os error"), std::string::npos) << deleted.error().chain();
      // The folder that failed to go keeps its contents, while the Desktop shortcut above is gone
      // all the same.
      EXPECT_TRUE(fs::exists(start_menu / "inside"));
    } else {
      EXPECT_TRUE(deleted) << deleted.error().chain();
      EXPECT_FALSE(fs::exists(start_menu));
    }
  }
}

// A shortcut is read back after saving: one whose target did not come out as given is an error,
// never a shortcut reported made. (Under Wine a target past the classic limit came back empty.)
TEST_F(ShortcutsTest, AShortcutIsReadBackAndAWrongTargetIsAnError) {
  // At least 120 + 1 + 120 + 1 + 8 + 1 + 12 = 263 units past the profile folder, so the full
  // target passes the classic 260-unit limit whatever the base.
  const fs::path long_dir = profile.local_app_data / std::string(120, 'a') / std::string(120, 'b') / "Vantorin";
  // The file is written through the extended-length form, since the plain path is too long for the
  // classic calls.
  const fs::path long_exe = testing::write_file(platform::extended_length_path(long_dir / "vantorin.exe"), "MZ");
  ASSERT_GT(path_to_text(long_dir / "vantorin.exe").size(), 259u);
  auto made = create_shortcut(start_menu, long_dir / "vantorin.exe", long_dir);
  // Either outcome is allowed, but a shortcut reported made must read back with the exact long
  // target.
  if (made) {
    auto link = platform::load_shell_link(start_menu);
    ASSERT_TRUE(link) << link.error().chain();
    EXPECT_EQ(path_to_text(link->target), path_to_text(long_dir / "vantorin.exe"));
  } else {
    EXPECT_FALSE(made.error().chain().empty());
  }
  (void)long_exe;
}

// The inner block ends the unset before LOCALAPPDATA is set; while unset, the default profile's
// Local folder is used.
TEST(DefaultInstallDir, LocalAppDataElseTheDefaultProfile) {
  {
    testing::ScopedEnv unset("LOCALAPPDATA", std::nullopt);
    EXPECT_EQ(default_install_dir(), text_to_path(R"(C:\Users\Default\AppData\Local)") / "Programs" / "Vantorin");
  }
  testing::ScopedEnv set("LOCALAPPDATA", R"(D:\Perfil ção\Local)");
  EXPECT_EQ(default_install_dir(), text_to_path(R"(D:\Perfil ção\Local)") / "Programs" / "Vantorin");
}

TEST(KnownFolderPath, UnpairedSurrogatesAreFound) {
  EXPECT_FALSE(has_unpaired_surrogate(u"C:\\Users\\é"));
  // A high surrogate followed by a low one is a valid pair; a lone high at the end or a low with
  // no high before it is unpaired.
  EXPECT_FALSE(has_unpaired_surrogate(u"C:\\\xD83D\xDE00"));
  EXPECT_TRUE(has_unpaired_surrogate(u"C:\\\xD83D"));
  EXPECT_TRUE(has_unpaired_surrogate(u"C:\\\xDE00x"));
}

}  // namespace
}  // namespace vantorin::integration
