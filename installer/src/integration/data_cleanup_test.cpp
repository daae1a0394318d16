/*
 * Tests the RunOnce clean-up value in the current user's registry. Each test works inside a
 * SandboxProfile and holds the app's RunOnce value in a SavedRegistryValue, then reads the stored
 * value back through stored().
 */
#include "integration/data_cleanup.hpp"

#include "platform/registry.hpp"
#include "platform/registry_text.hpp"
#include "support/text.hpp"
#include "testing/registry_fixture.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

namespace vantorin::integration {
namespace {

using platform::RegistryRoot;

struct DataCleanupTest : ::testing::Test {
  testing::SandboxProfile profile;
  testing::SavedRegistryValue saved{RegistryRoot::current_user, std::string(run_once_key_path),
                                    std::string(data_cleanup_value)};
  // The value as it is in the registry at the moment of the call; empty when no value exists.
  static std::optional<platform::RegistryValue> stored() {
    return testing::registry_value_now(RegistryRoot::current_user, run_once_key_path, data_cleanup_value);
  }
};

TEST_F(DataCleanupTest, TheLastScheduledFolderWins) {
  const auto first = profile.roaming_app_data / "vantorin";
  // A folder name with a space and non-ASCII letters, to show that its text reaches the stored
  // command unchanged.
  const auto second = profile.roaming_app_data / text_to_path("outra pasta ção");
  ASSERT_TRUE(schedule_data_cleanup(first));
  // The second schedule replaces the first value, so only the second folder's command is expected.
  auto scheduled = schedule_data_cleanup(second);
  ASSERT_TRUE(scheduled) << scheduled.error().chain();
  EXPECT_EQ(stored(), platform::encode_sz("cmd /c rmdir /s /q \"" + path_to_text(second) + "\""));
}

TEST_F(DataCleanupTest, FolderTextThatCmdWouldRewriteIsRefused) {
  // Starts with no stored value, so the final check shows that neither refused folder wrote one.
  saved.clear();
  // One folder holds a %PATH% reference; the other holds a quote that would close the quoted path
  // and chain a second rmdir onto the command.
  for (const std::string_view folder : {R"(C:\Users\a%PATH%b\vantorin)", R"(C:\a" & rd /s /q "C:\)"}) {
    auto scheduled = schedule_data_cleanup(text_to_path(folder));
    ASSERT_FALSE(scheduled) << folder;
    // The refusal's message must contain the folder text exactly as given.
    EXPECT_NE(scheduled.error().message().find(folder), std::string::npos) << scheduled.error().message();
  }
  EXPECT_FALSE(stored());
}

// Only the app's own value goes; another program's value in the same key stays byte for byte, and
// nothing pending is no error.
TEST_F(DataCleanupTest, CancellingDeletesOnlyTheAppsValue) {
  // A second value in the same key, standing for another program's entry, saved the same way as
  // the fixture's value.
  testing::SavedRegistryValue other{RegistryRoot::current_user, std::string(run_once_key_path), "OutroPrograma"};
  const auto other_value = platform::encode_sz("outro.exe --limpar");
  {
    auto key = platform::create_key(RegistryRoot::current_user, run_once_key_path);
    ASSERT_TRUE(key);
    ASSERT_TRUE(platform::write_value(*key, "OutroPrograma", other_value));
  }
  ASSERT_TRUE(schedule_data_cleanup(profile.roaming_app_data / "vantorin"));
  ASSERT_TRUE(stored());
  auto cancelled = cancel_data_cleanup();
  ASSERT_TRUE(cancelled) << cancelled.error().chain();
  EXPECT_FALSE(stored());
  EXPECT_EQ(testing::registry_value_now(RegistryRoot::current_user, run_once_key_path, "OutroPrograma"), other_value);
  // Cancelling again when nothing is pending still succeeds.
  EXPECT_TRUE(cancel_data_cleanup());
}

}  // namespace
}  // namespace vantorin::integration
