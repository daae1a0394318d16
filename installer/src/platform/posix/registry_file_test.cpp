// The stand-in registry file: its format is a contract with the other tools of the project.

#include "platform/registry.hpp"

#include "support/text.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

namespace vantorin::platform {
namespace {

using nlohmann::json;

// Data is stored as lowercase hex, two digits per byte: {0x0A, 0xff, 0, 1} becomes "0aff0001", and
// reg_dword is written as type 4.
TEST(RegistryFile, WritesTheDocumentedFormat) {
  testing::SandboxProfile profile;
  auto key = create_key(RegistryRoot::current_user, R"(Software\Vantorin)");
  ASSERT_TRUE(key);
  ASSERT_TRUE(write_value(*key, "Size", {reg_dword, {0x0A, 0xff, 0, 1}}));
  const json doc = json::parse(testing::read_file(profile.registry_file));
  // The sandbox profile starts with HKCU\Environment, as Windows profiles do.
  EXPECT_EQ(doc, json::parse(R"({"HKCU": {"Environment": {}, "Software\\Vantorin": {"Size": {"type": 4, "data": "0aff0001"}}}})"));
}

TEST(RegistryFile, DefaultsToAFileInTheProfile) {
  testing::SandboxProfile profile;
  // With the variable unset, the file falls back to the default name in the profile's home folder.
  testing::ScopedEnv no_file("VANTORIN_REGISTRY_FILE", std::nullopt);
  ASSERT_TRUE(create_key(RegistryRoot::current_user, "Environment"));
  EXPECT_TRUE(std::filesystem::exists(profile.home / ".vantorin-registry.json"));
}

TEST(RegistryFile, ReadsTheMachineSection) {
  testing::SandboxProfile profile;
  testing::write_file(profile.registry_file,
                      R"({"HKLM": {"SOFTWARE\\WOW6432Node\\Client": {"pv": {"type": 1, "data": "3100000000"}}}})");
  // Key names compare without regard to case: this spelling finds the key written in capitals.
  auto key = open_key(RegistryRoot::local_machine, R"(Software\Wow6432Node\client)", RegistryAccess::read);
  ASSERT_TRUE(key) << key.error().chain();
  auto value = read_value(*key, "pv");
  ASSERT_TRUE(value && *value);
  EXPECT_EQ((*value)->type, reg_sz);
  EXPECT_EQ((*value)->data, (std::vector<std::uint8_t>{0x31, 0, 0, 0, 0}));
  // The sections are separate: the same path under HKCU does not exist.
  EXPECT_FALSE(open_key(RegistryRoot::current_user, R"(Software\Wow6432Node\client)", RegistryAccess::read));
}

TEST(RegistryFile, UnparsableFileIsReportedAndNeverOverwritten) {
  testing::SandboxProfile profile;
  // Three ways to fail the load: text that is not JSON, hex data of odd length ("abc"), and a
  // section that is an array instead of an object.
  for (const std::string_view content :
       {std::string_view("{not json"), std::string_view(R"({"HKCU": {"K": {"V": {"type": 1, "data": "abc"}}}})"),
        std::string_view(R"({"HKCU": []})")}) {
    testing::write_file(profile.registry_file, content);
    auto opened = open_key(RegistryRoot::current_user, "K", RegistryAccess::read);
    ASSERT_FALSE(opened) << content;
    // Each failure carries the "lendo o registro" context before its reason.
    EXPECT_TRUE(opened.error().message().starts_with("lendo o registro")) << opened.error().chain();
    EXPECT_FALSE(create_key(RegistryRoot::current_user, "Other"));
    EXPECT_FALSE(delete_tree(RegistryRoot::current_user, "K"));
    // Neither refused change has touched the bytes on disk.
    EXPECT_EQ(testing::read_file(profile.registry_file), content);
  }
}

// A value with a member of its own nested `depth` arrays deep: within the limit the file reads and
// changes as any other (the member kept); past it the file cannot be parsed, whatever the depth,
// and is never overwritten.
TEST(RegistryFile, NestingPastTheLimitCannotBeParsed) {
  testing::SandboxProfile profile;
  // For example, depth 2 gives "extra": [[]] inside value V of key K.
  const auto document = [](std::size_t depth) {
    return R"({"HKCU": {"K": {"V": {"type": 1, "data": "", "extra": )" + std::string(depth, '[') +
           std::string(depth, ']') + "}}}}";
  };
  struct Case {
    std::size_t depth;
    bool parses;
  };
  // 50 lies within the limit and 70 past it; 200000 must give the same error as 70 does.
  for (const auto& c : {Case{50, true}, Case{70, false}, Case{200'000, false}}) {
    SCOPED_TRACE(c.depth);
    const std::string content = document(c.depth);
    testing::write_file(profile.registry_file, content);
    auto opened = open_key(RegistryRoot::current_user, "K", RegistryAccess::read_write);
    ASSERT_EQ(opened.has_value(), c.parses);
    if (c.parses) {
      // A change to a file with deep members must keep them: the dump of "extra" is compared with
      // the nested text.
      ASSERT_TRUE(write_value(*opened, "W", {reg_dword, {1, 0, 0, 0}}));
      const json doc = json::parse(testing::read_file(profile.registry_file));
      const std::string nested = std::string(c.depth, '[') + std::string(c.depth, ']');
      EXPECT_EQ(doc.at("HKCU").at("K").at("V").at("extra").dump(), nested);
      continue;
    }
    const std::string error = opened.error().chain();
    // The chain joins the context and the reason with ": ".
    EXPECT_EQ(error, "lendo o registro " + path_to_text(profile.registry_file) + ": JSON aninhado além de 64 níveis");
    EXPECT_FALSE(create_key(RegistryRoot::current_user, "Other"));
    EXPECT_FALSE(delete_tree(RegistryRoot::current_user, "K"));
    EXPECT_EQ(testing::read_file(profile.registry_file), content);
  }
}

TEST(RegistryFile, ConcurrentWritersLoseNothing) {
  testing::SandboxProfile profile;
  ASSERT_TRUE(create_key(RegistryRoot::current_user, "Shared"));
  // Each of the four children writes 25 names of its own, "w-i", through its own read, change and
  // store.
  constexpr int writers = 4, values_each = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      auto key = open_key(RegistryRoot::current_user, "Shared", RegistryAccess::read_write);
      // ok turns false at the first failed write, so the exit status tells whether all 25
      // succeeded; _exit skips the test runner's exit handlers in the child.
      bool ok = key.has_value();
      for (int i = 0; ok && i < values_each; ++i) {
        ok = write_value(*key, std::to_string(w) + "-" + std::to_string(i), {reg_dword, {1, 0, 0, 0}}).has_value();
      }
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const json doc = json::parse(testing::read_file(profile.registry_file));
  // Only if no read-change-store overwrote another does the key hold all 4 × 25 = 100 values.
  EXPECT_EQ(doc.at("HKCU").at("Shared").size(), std::size_t{writers * values_each});
}

}  // namespace
}  // namespace vantorin::platform
