/*
 * Tests that known folders are laid out below the sandboxed profile as on Windows and exist after
 * the call. It also tests that the profile comes from USERPROFILE, else HOME, and that the call
 * fails with neither.
 */
#include "platform/known_folders.hpp"

#include "support/text.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

namespace vantorin::platform {
namespace {

namespace fs = std::filesystem;

TEST(KnownFoldersStandIn, MapBelowTheProfileAsWindowsLaysThemOut) {
  testing::SandboxProfile profile;
  const std::vector<std::pair<KnownFolder, fs::path>> cases{
      {KnownFolder::desktop, profile.home / "Desktop"},
      {KnownFolder::programs, profile.home / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs"},
      {KnownFolder::local_app_data, profile.home / "AppData/Local"},
      {KnownFolder::roaming_app_data, profile.home / "AppData/Roaming"},
  };
  // Each case checks both the returned text and that the call created the folder.
  for (const auto& [folder, expected] : cases) {
    auto text = known_folder_text(folder);
    ASSERT_TRUE(text) << text.error().chain();
    EXPECT_EQ(utf16_to_utf8(*text), path_to_text(expected));
    EXPECT_TRUE(fs::is_directory(expected)) << expected;
  }
}

TEST(KnownFoldersStandIn, ProfileIsUserProfileElseHome) {
  testing::SandboxProfile profile;
  // With USERPROFILE unset, HOME decides the profile.
  testing::ScopedEnv no_user_profile("USERPROFILE", std::nullopt);
  testing::ScopedEnv home("HOME", path_to_text(profile.root.path / "other"));
  auto text = known_folder_text(KnownFolder::desktop);
  ASSERT_TRUE(text);
  EXPECT_EQ(utf16_to_utf8(*text), path_to_text(profile.root.path / "other" / "Desktop"));

  // With HOME unset as well there is no profile, so the call must fail.
  testing::ScopedEnv no_home("HOME", std::nullopt);
  EXPECT_FALSE(known_folder_text(KnownFolder::desktop));
}

}  // namespace
}  // namespace vantorin::platform
