#include "integration/user_path.hpp"

#include "platform/registry_text.hpp"
#include "support/text.hpp"
#include "testing/registry_fixture.hpp"
#include "testing/sandbox.hpp"
#include "testing/setting_change_listener.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vantorin::integration {
namespace {

using platform::RegistryRoot;
using platform::RegistryValue;

const std::filesystem::path P = text_to_path(R"(C:\P)");

// Starts every test without a "Path" value in an existing HKCU\Environment and puts the user's
// value back afterwards (under Wine it is the prefix's real registry).
struct UserPathTest : ::testing::Test {
  testing::SandboxProfile profile;
  testing::SavedRegistryValue saved{RegistryRoot::current_user, "Environment", "Path"};

  void SetUp() override {
    ASSERT_TRUE(platform::create_key(RegistryRoot::current_user, "Environment"));
    saved.clear();
  }
  static std::optional<RegistryValue> stored() {
    return testing::registry_value_now(RegistryRoot::current_user, "Environment", "Path");
  }
  static void store(const RegistryValue& value) {
    testing::put_registry_value(RegistryRoot::current_user, "Environment", "Path", value);
  }
};

TEST_F(UserPathTest, NoPathValue) {
  auto removed = remove_from_user_path(P);
  ASSERT_TRUE(removed);
  EXPECT_FALSE(*removed);
  EXPECT_FALSE(stored());

  auto added = add_to_user_path(P);
  ASSERT_TRUE(added) << added.error().chain();
  EXPECT_TRUE(*added);
  EXPECT_EQ(stored(), platform::encode_expand_sz(R"(C:\P)"));
}

TEST_F(UserPathTest, AnyChangeRewritesAsExpandSzAndKeepsReferencesUnexpanded) {
  store(platform::encode_sz(R"(%USERPROFILE%\bin;C:\a;)"));
  auto added = add_to_user_path(P);
  ASSERT_TRUE(added && *added);
  EXPECT_EQ(stored(), platform::encode_expand_sz(R"(%USERPROFILE%\bin;C:\a;C:\P)"));

  store(platform::encode_sz(R"(%USERPROFILE%\bin;;c:\p\; ;C:\b)"));
  auto removed = remove_from_user_path(P);
  ASSERT_TRUE(removed && *removed);
  EXPECT_EQ(stored(), platform::encode_expand_sz(R"(%USERPROFILE%\bin;C:\b)"));
}

TEST_F(UserPathTest, NothingIsWrittenWhenNothingChanges) {
  const RegistryValue holding = platform::encode_sz(" C:\\P/ ;C:\\a");
  store(holding);
  auto added = add_to_user_path(P);
  ASSERT_TRUE(added);
  EXPECT_FALSE(*added);
  EXPECT_EQ(stored(), holding);  // still REG_SZ: not rewritten

  const RegistryValue without = platform::encode_sz(R"(C:\a;;C:\b)");
  store(without);
  auto removed = remove_from_user_path(P);
  ASSERT_TRUE(removed);
  EXPECT_FALSE(*removed);
  EXPECT_EQ(stored(), without);
}

TEST_F(UserPathTest, RemovingTheOnlyEntryLeavesAnEmptyExpandSz) {
  store(platform::encode_expand_sz(R"(C:\P\)"));
  auto removed = remove_from_user_path(P);
  ASSERT_TRUE(removed && *removed);
  EXPECT_EQ(stored(), (RegistryValue{platform::reg_expand_sz, {0, 0}}));
}

TEST_F(UserPathTest, TextAfterAnEmbeddedNulIsNotRead) {
  RegistryValue value = platform::encode_sz(R"(C:\a)");
  const RegistryValue tail = platform::encode_sz(R"(C:\P)");
  value.data.insert(value.data.end(), tail.data.begin(), tail.data.end());
  store(value);
  auto added = add_to_user_path(P);
  ASSERT_TRUE(added && *added);
  EXPECT_EQ(stored(), platform::encode_expand_sz(R"(C:\a;C:\P)"));
}

TEST_F(UserPathTest, LongValueIsEditedWithoutTruncation) {
  std::string list;
  for (int i = 0; list.size() < 5000; ++i) list += "C:\\Ferramentas\\Pasta" + std::to_string(i) + ";";
  store(platform::encode_expand_sz(list));
  auto added = add_to_user_path(P);
  ASSERT_TRUE(added && *added);
  EXPECT_EQ(stored(), platform::encode_expand_sz(list + R"(C:\P)"));
  auto removed = remove_from_user_path(P);
  ASSERT_TRUE(removed && *removed);
  EXPECT_EQ(stored(), platform::encode_expand_sz(list.substr(0, list.size() - 1)));
}

TEST_F(UserPathTest, UnreadableValueIsNeverReplaced) {
  // A type number outside the standard ones (0 to 11) cannot be read as text.
  const RegistryValue odd{12, platform::encode_sz(R"(C:\a)").data};
  store(odd);
  auto added = add_to_user_path(P);
  ASSERT_FALSE(added);
  EXPECT_EQ(added.error().message(), "lendo PATH do usuário");
  auto removed = remove_from_user_path(P);
  ASSERT_TRUE(removed);
  EXPECT_FALSE(*removed);
  EXPECT_EQ(stored(), odd);
}

// The broadcast needs a window of the test's own to land in. Under Wine without a display none can
// be made; ctest runs this test once more on a virtual desktop of Wine's null driver, where it can.
TEST_F(UserPathTest, BroadcastReachesATopLevelWindow) {
  testing::SettingChangeListener listener;
  if (!listener.listening()) GTEST_SKIP() << listener.why_not();
  broadcast_environment_change();
  EXPECT_THAT(listener.areas(), ::testing::Contains("Environment"));
}

}  // namespace
}  // namespace vantorin::integration
