/*
 * Tests the registry functions by what they store and read back: types and bytes, case-insensitive
 * key paths and value names, not-found errors, tree deletion, read-only keys and large values. The
 * fixture holds a SandboxProfile and a ScratchRegistryKey for the tests' parent key.
 * put_registry_value and registry_value_now set up and check values without going through the key
 * under test.
 */
#include "platform/registry.hpp"

#include "testing/registry_fixture.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

namespace vantorin::platform {
namespace {

using testing::ScratchRegistryKey;

constexpr std::string_view test_key = R"(Software\VantorinTests\Registry)";

struct RegistryTest : ::testing::Test {
  testing::SandboxProfile profile;
  ScratchRegistryKey scratch{RegistryRoot::current_user, R"(Software\VantorinTests)"};
};

TEST_F(RegistryTest, ValuesRoundTripWithTheirTypeAndBytes) {
  auto key = create_key(RegistryRoot::current_user, test_key);
  ASSERT_TRUE(key) << key.error().chain();
  // Covers two text types, a number, an empty binary value and the default value under the empty
  // name. The bytes are compared exactly, so no terminator may be added or dropped on the way.
  const std::vector<std::pair<std::string, RegistryValue>> values{
      {"Text", {reg_sz, {'a', 0, 0xE9, 0, 0, 0}}},
      {"Expand", {reg_expand_sz, {'%', 0, 0, 0}}},
      {"Number", {reg_dword, {1, 2, 3, 4}}},
      {"Empty", {reg_binary, {}}},
      {"", {reg_sz, {'d', 0, 0, 0}}},  // the key's default value
  };
  for (const auto& [name, value] : values) ASSERT_TRUE(write_value(*key, name, value)) << name;
  auto reopened = open_key(RegistryRoot::current_user, test_key, RegistryAccess::read);
  ASSERT_TRUE(reopened);
  for (const auto& [name, value] : values) {
    auto read = read_value(*reopened, name);
    ASSERT_TRUE(read) << read.error().chain();
    EXPECT_EQ(*read, value) << name;
  }
  // A missing value is not an error: the read succeeds and holds an empty optional.
  auto missing = read_value(*reopened, "Missing");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->has_value());
}

TEST_F(RegistryTest, KeyPathsAndValueNamesIgnoreCase) {
  auto key = create_key(RegistryRoot::current_user, test_key);
  ASSERT_TRUE(key);
  ASSERT_TRUE(write_value(*key, "Path", {reg_sz, {'x', 0, 0, 0}}));
  // The two names differ only by case, so the second write replaces the first, and the read below
  // with a third spelling gets 'y'.
  ASSERT_TRUE(write_value(*key, "PATH", {reg_sz, {'y', 0, 0, 0}}));  // replaces, does not add
  auto other_case = open_key(RegistryRoot::current_user, R"(SOFTWARE\vantorintests\registry)",
                             RegistryAccess::read);
  ASSERT_TRUE(other_case) << other_case.error().chain();
  auto read = read_value(*other_case, "path");
  ASSERT_TRUE(read && *read);
  EXPECT_EQ((*read)->data, (std::vector<std::uint8_t>{'y', 0, 0, 0}));
}

TEST_F(RegistryTest, MissingKeysAndValuesAreNotFound) {
  auto missing = open_key(RegistryRoot::current_user, test_key, RegistryAccess::read);
  // Opening and deleting an absent key both fail with the not-found kind, which callers can tell
  // apart from other failures.
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is_not_found()) << missing.error().chain();
  auto deleted = delete_tree(RegistryRoot::current_user, test_key);
  ASSERT_FALSE(deleted);
  EXPECT_TRUE(deleted.error().is_not_found()) << deleted.error().chain();

  auto key = create_key(RegistryRoot::current_user, test_key);
  ASSERT_TRUE(key);
  // Deleting an absent value is also not-found, even on a key that was just created.
  auto no_value = delete_value(*key, "Missing");
  ASSERT_FALSE(no_value);
  EXPECT_TRUE(no_value.error().is_not_found());
}

TEST_F(RegistryTest, DeleteTreeRemovesSubkeysAndValuesButNotSiblings) {
  const std::string child = std::string(test_key) + R"(\Child\Grandchild)";
  // The sibling's path starts with the same text as test_key, so the tree deletion must match
  // whole key names and not bare text prefixes.
  const std::string sibling = std::string(test_key) + "Sibling";
  testing::put_registry_value(RegistryRoot::current_user, child, "V", {reg_dword, {1, 0, 0, 0}});
  testing::put_registry_value(RegistryRoot::current_user, sibling, "V", {reg_dword, {2, 0, 0, 0}});
  // A parent key exists as soon as a key below it does.
  EXPECT_TRUE(open_key(RegistryRoot::current_user, std::string(test_key) + R"(\Child)", RegistryAccess::read));

  ASSERT_TRUE(delete_tree(RegistryRoot::current_user, test_key));
  EXPECT_FALSE(open_key(RegistryRoot::current_user, test_key, RegistryAccess::read));
  EXPECT_FALSE(open_key(RegistryRoot::current_user, child, RegistryAccess::read));
  EXPECT_TRUE(testing::registry_value_now(RegistryRoot::current_user, sibling, "V"));
  // delete_tree with an empty path must fail.
  EXPECT_FALSE(delete_tree(RegistryRoot::current_user, ""));
}

TEST_F(RegistryTest, DeletedValueIsGone) {
  testing::put_registry_value(RegistryRoot::current_user, test_key, "V", {reg_sz, {0, 0}});
  auto key = open_key(RegistryRoot::current_user, test_key, RegistryAccess::read_write);
  ASSERT_TRUE(key);
  // The name is given in lower case, so deletion also matches value names without regard to case.
  ASSERT_TRUE(delete_value(*key, "v"));
  EXPECT_FALSE(testing::registry_value_now(RegistryRoot::current_user, test_key, "V"));
}

TEST_F(RegistryTest, KeyOpenedForReadingRefusesWrites) {
  testing::put_registry_value(RegistryRoot::current_user, test_key, "V", {reg_sz, {0, 0}});
  auto key = open_key(RegistryRoot::current_user, test_key, RegistryAccess::read);
  ASSERT_TRUE(key);
  // The write through a read-only key fails, and the stored value keeps its old bytes.
  EXPECT_FALSE(write_value(*key, "V", {reg_sz, {'x', 0, 0, 0}}));
  EXPECT_EQ(testing::registry_value_now(RegistryRoot::current_user, test_key, "V"), (RegistryValue{reg_sz, {0, 0}}));
}

TEST_F(RegistryTest, LargeValuesAreReadWhole) {
  RegistryValue big{reg_binary, std::vector<std::uint8_t>(100000)};
  // Each byte is i*7 cut to 8 bits; for example, byte 37 holds 259 mod 256 = 3. Comparing the
  // whole value shows nothing was cut short or reordered.
  for (std::size_t i = 0; i < big.data.size(); ++i) big.data[i] = static_cast<std::uint8_t>(i * 7);
  testing::put_registry_value(RegistryRoot::current_user, test_key, "Big", big);
  EXPECT_EQ(testing::registry_value_now(RegistryRoot::current_user, test_key, "Big"), big);
}

}  // namespace
}  // namespace vantorin::platform
