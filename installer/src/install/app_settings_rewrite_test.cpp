// A rewritten settings file holds every text exactly as before, line feeds included.

#include "install/app_settings.hpp"

#include "testing/sandbox.hpp"

#include <toml++/toml.h>

#include <gtest/gtest.h>

namespace vantorin::install {
namespace {

TEST(AppSettingsRewrite, TextsKeepEveryLineFeed) {
  testing::SandboxProfile profile;
  const auto file = settings_file_in(profile.roaming_app_data);
  // Multi-line texts: the first line feed right after """ is not part of the value, the next ones
  // are; a value may also begin with line feeds written as escapes.
  testing::write_file(file,
                      "update_url = ''\n"
                      "banner = \"\"\"\n\nafter a blank line\"\"\"\n"
                      "escaped = \"\\n\\nq\"\n"
                      "lines = '''\nno leading line feed\nsecond'''\n"
                      "[t]\nnested = \"a\\nb\\tc\"\n");
  const auto before = toml::parse(testing::read_file(file));
  ASSERT_TRUE(ensure_update_url("https://updates.example.test"));
  const auto after = toml::parse(testing::read_file(file));
  for (const char* key : {"banner", "escaped", "lines"}) {
    EXPECT_EQ(after[key].value<std::string>(), before[key].value<std::string>()) << key;
  }
  EXPECT_EQ(after["banner"].value<std::string>(), "\nafter a blank line");
  EXPECT_EQ(after["escaped"].value<std::string>(), "\n\nq");
  EXPECT_EQ(after["t"]["nested"].value<std::string>(), "a\nb\tc");
  EXPECT_EQ(after["update_url"].value<std::string>(), "https://updates.example.test");
}

}  // namespace
}  // namespace vantorin::install
