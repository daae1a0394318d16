/*
 * Tests expand_environment_references on set, unset and stray-"%" references. It also tests
 * registry_path_folders after writing a user Path into the sandboxed registry, checking that the
 * user's expanded absolute entries end the list.
 */
#include "integration/registry_path.hpp"

#include "platform/registry_text.hpp"
#include "support/text.hpp"
#include "testing/registry_fixture.hpp"
#include "testing/sandbox.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vantorin::integration {
namespace {

using vantorin::testing::ScopedEnv;

TEST(ExpandEnvironmentReferences, SetNamesOnlyAsWindowsExpandsThem) {
  // One variable set and one unset for the expansion table.
  ScopedEnv set("VANTORIN_TEST_SET", "C:\\Set");
  ScopedEnv unset("VANTORIN_TEST_UNSET", std::nullopt);
  // Both references in one text expand. "100%" has no closing "%" and "%%" names nothing, so both
  // stay as written.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"%VANTORIN_TEST_SET%\\bin", "C:\\Set\\bin"},
      {"a%VANTORIN_TEST_SET%b%VANTORIN_TEST_SET%", "aC:\\Setb" "C:\\Set"},
      {"%VANTORIN_TEST_UNSET%\\bin", "%VANTORIN_TEST_UNSET%\\bin"},
      {"100%", "100%"},
      {"%%x", "%%x"},
  };
  for (const auto& [text, expanded] : cases) EXPECT_EQ(expand_environment_references(text), expanded) << text;
}

// The user's Path as the registry holds it now, expanded, relative entries left out; it comes after
// the machine's entries, as in the PATH of a program started now.
TEST(RegistryPathFolders, TheUsersPathComesExpandedAfterTheMachines) {
  testing::SandboxProfile profile;
  testing::SavedRegistryValue saved(platform::RegistryRoot::current_user, "Environment", "Path");
  ScopedEnv base("VANTORIN_TEST_BASE", path_to_text(profile.home));
  // The user Path holds an expanding entry, a relative one, an empty one and a quoted temp folder.
  // Only the first and last are absolute, so they should be the final two folders.
  const std::string user_path = "%VANTORIN_TEST_BASE%" + std::string(1, std::filesystem::path::preferred_separator) +
                                "tools;relative\\folder;;\"" + path_to_text(profile.temp) + "\"";
  testing::put_registry_value(platform::RegistryRoot::current_user, "Environment", "Path",
                              platform::encode_expand_sz(user_path));
  const auto folders = registry_path_folders();
  // At least two, since the machine's value may contribute folders before the user's.
  ASSERT_GE(folders.size(), 2u);
  EXPECT_EQ(folders[folders.size() - 2], profile.home / "tools");
  // The quotes around the temp folder do not reach the path.
  EXPECT_EQ(folders.back(), profile.temp);
}

}  // namespace
}  // namespace vantorin::integration
