#include "integration/user_path.hpp"

#include "platform/files.hpp"
#include "platform/registry_text.hpp"
#include "support/text.hpp"
#include "testing/host_links.hpp"
#include "testing/registry_fixture.hpp"
#include "testing/sandbox.hpp"
#include "testing/setting_change_listener.hpp"

#include <algorithm>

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
  // A "Path" that neither operation may rewrite: both fail with `why` and leave it byte for byte.
  static void expect_left_alone(const RegistryValue& value, const std::string& why) {
    store(value);
    auto added = add_to_user_path(text_to_path(R"(C:\novo)"));
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().chain(), why);
    auto removed = remove_from_user_path(P);
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error().chain(), why);
    EXPECT_EQ(stored(), value);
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

// The installation writes the entry as the folder was typed; the removal, given the folder as it
// opens it, finds the entry in any spelling, and only that entry.
TEST_F(UserPathTest, TheEntryIsFoundInAnySpellingOfItsFolder) {
  const auto folder = profile.local_app_data / "Programs" / "Vantorin";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(profile.local_app_data / "Programs" / "Vantorin2");
  const std::string text = path_to_text(folder);
  const std::string programs = path_to_text(folder.parent_path());
#ifdef _WIN32
  std::string slashes = text;
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  const std::string short_form = path_to_text(testing::short_path_name(folder));
  ASSERT_NE(short_form, text) << "no 8.3 name to test with";
  const std::vector<std::string> spellings{slashes + "/", programs + "\\\\Vantorin", text + ".", text + ".\\",
                                           short_form, to_lower(text)};
#else
  const std::vector<std::string> spellings{programs + "//Vantorin/", programs + "/./Vantorin", programs + "/../Programs/Vantorin"};
#endif
  // A neighbour whose name begins with the folder's stays.
  const std::string others = path_to_text(folder.parent_path() / "Vantorin2") + ";C:\\a";
  for (const auto& spelling : spellings) {
    SCOPED_TRACE(spelling);
    store(platform::encode_expand_sz(others));
    auto added = add_to_user_path(text_to_path(spelling));
    ASSERT_TRUE(added && *added);
    ASSERT_EQ(stored(), platform::encode_expand_sz(others + ";" + spelling));  // as typed
    // Already there, in whatever spelling it is asked for.
    auto again = add_to_user_path(folder);
    ASSERT_TRUE(again);
    EXPECT_FALSE(*again);

    auto removed = remove_from_user_path(folder);
    ASSERT_TRUE(removed) << removed.error().chain();
    EXPECT_TRUE(*removed);
    EXPECT_EQ(stored(), platform::encode_expand_sz(others));
  }
}

// Two folders whose names are alike only by a case mapping that is not the file system's one-to-one
// upper-casing (natively, names that differ in case at all): each has its own entry, found and
// removed alone. Judged by the folders' identity while both exist, by their names otherwise.
TEST_F(UserPathTest, FoldersAlikeOnlyInCaseHaveEntriesOfTheirOwn) {
  struct Case {
    const char* what;
    std::string listed, installed;
    bool same_without_folders;
  };
  const std::vector<Case> cases{
      {"U+0130 and i with a dot above", "\xC4\xB0", "i\xCC\x87", false},
#ifndef _WIN32
      {"capital and small A with grave", "\xC3\x80PP", "\xC3\xA0pp", true},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto apps = profile.local_app_data / "Apps";
    const auto listed = apps / text_to_path(c.listed);
    const auto installed = apps / text_to_path(c.installed);
    std::filesystem::create_directories(listed);
    std::filesystem::create_directories(installed);
    ASSERT_NE(platform::file_identity(listed), platform::file_identity(installed));
    const std::string others = path_to_text(listed) + ";C:\\a";
    store(platform::encode_expand_sz(others));

    auto added = add_to_user_path(installed);
    ASSERT_TRUE(added) << added.error().chain();
    EXPECT_TRUE(*added);
    EXPECT_EQ(stored(), platform::encode_expand_sz(others + ";" + path_to_text(installed)));
    auto removed = remove_from_user_path(installed);
    ASSERT_TRUE(removed && *removed);
    EXPECT_EQ(stored(), platform::encode_expand_sz(others));

    // Once neither folder exists, only their names tell.
    std::filesystem::remove_all(apps);
    auto again = add_to_user_path(installed);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, !c.same_without_folders);
  }
}

// A text value with a NUL inside it would lose what follows the NUL when written back: it is left
// byte for byte and both operations say why. NULs that only end the text are no such thing.
TEST_F(UserPathTest, AValueWithANulInsideItsTextIsNeverRewritten) {
  RegistryValue inner = platform::encode_sz(R"(C:\a)");
  const RegistryValue tail = platform::encode_sz(R"(C:\P)");
  inner.data.insert(inner.data.end(), tail.data.begin(), tail.data.end());
  for (const auto& value : {inner, RegistryValue{platform::reg_expand_sz, inner.data}}) {
    SCOPED_TRACE(value.type);
    expect_left_alone(value, "lendo PATH do usuário: o valor Path do usuário guarda um caractere NUL no meio do "
                             "texto; ficou como estava");
  }
  RegistryValue ending = platform::encode_expand_sz(R"(C:\a)");
  ending.data.insert(ending.data.end(), {0, 0, 0, 0});
  store(ending);
  auto added = add_to_user_path(P);
  ASSERT_TRUE(added && *added) << (added ? "" : added.error().chain());
  EXPECT_EQ(stored(), platform::encode_expand_sz(R"(C:\a;C:\P)"));
}

TEST_F(UserPathTest, AValueThatIsNotTextIsNeverRewritten) {
  const auto multi_sz = [] {
    // "C:\P", NUL, "C:\b", NUL, NUL: the folder is in it, but as text only its first string is.
    auto data = platform::encode_sz(R"(C:\P)").data;
    const auto second = platform::encode_sz(R"(C:\b)").data;
    data.insert(data.end(), second.begin(), second.end());
    data.push_back(0);
    data.push_back(0);
    return RegistryValue{platform::reg_multi_sz, data};
  }();
  struct Case {
    RegistryValue value;
    std::string type;
  };
  for (const auto& c : std::vector<Case>{
           {multi_sz, "REG_MULTI_SZ (7)"},
           {{platform::reg_binary, platform::encode_sz(R"(C:\P)").data}, "REG_BINARY (3)"},
           {{platform::reg_dword, {1, 0, 0, 0}}, "REG_DWORD (4)"},
           {{12, platform::encode_sz(R"(C:\P)").data}, "desconhecido (12)"},
       }) {
    SCOPED_TRACE(c.type);
    expect_left_alone(c.value, "lendo PATH do usuário: o valor Path do usuário é do tipo " + c.type +
                                   ", não texto (REG_SZ ou REG_EXPAND_SZ); ficou como estava");
  }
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
