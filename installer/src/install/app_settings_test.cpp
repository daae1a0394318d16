/*
 * Tests for ensure_update_url, each run against a sandbox profile whose roaming app data holds the
 * settings file. When the file is absent, its folders and the file are created. A non-blank string
 * already there is answered as it stands, and the file is left untouched. A blank or non-string
 * value is replaced, and every other key survives the rewrite. Unparsable files, a blank base URL,
 * a missing or empty APPDATA, and a folder that cannot be created each end in an error or in no
 * URL, and nothing is written.
 */
#include "install/app_settings.hpp"

#include "testing/sandbox.hpp"

#include <toml++/toml.h>

#include <gtest/gtest.h>

namespace vantorin::install {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// The base URL offered to ensure_update_url in every test that expects one to be written.
constexpr std::string_view base = "https://updates.example.test";

// The URL answered; an error fails the test.
std::optional<std::string> url_of(const Result<std::optional<std::string>>& answer) {
  // On an error this fails the test with the whole error chain, then answers nullopt, so the
  // caller's comparison still runs.
  EXPECT_TRUE(answer) << answer.error().chain();
  return answer ? *answer : std::nullopt;
}

// Members are initialized in declaration order, so `profile` exists before `file` is derived from
// its roaming app data.
struct SettingsFixture {
  testing::SandboxProfile profile;
  fs::path file = settings_file_in(profile.roaming_app_data);
};

TEST(AppSettings, AbsentFileAndFolderAreCreated) {
  SettingsFixture f;
  EXPECT_EQ(url_of(ensure_update_url(base)), std::optional<std::string>(base));
  EXPECT_EQ(f.file, f.profile.roaming_app_data / "vantorin" / "Vantorin" / "config" / "settings.toml");
  const auto table = toml::parse(read_file(f.file));
  // Exactly one key means the new file holds update_url and nothing else.
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table["update_url"].value<std::string>(), std::string(base));
}

TEST(AppSettings, PresentTextIsAnsweredAndTheFileKeepsItsBytes) {
  SettingsFixture f;
  // The value keeps its surrounding blanks, and the file has a comment and a table, so a rewrite
  // would be visible in the byte comparison below.
  const std::string content = "# mine\nupdate_url = '  https://own.example/  '\n[ui]\ntheme = \"dark\"\n";
  write_file(f.file, content);
  EXPECT_EQ(url_of(ensure_update_url(base)), std::optional<std::string>("  https://own.example/  "));
  EXPECT_EQ(read_file(f.file), content);
}

TEST(AppSettings, BlankOrOtherTypesAreReplacedAndEverythingElseKept) {
  // Each case is either an empty or whitespace-only string, or a value of another TOML type
  // (integer, boolean, array, inline table, date).
  const char* values[] = {"''", "\" \\t \\u3000\"", "42", "true", "[1, 2]", "{ a = 1 }", "2024-01-01"};
  for (const char* value : values) {
    SettingsFixture f;
    write_file(f.file, std::string("lang = \"pt-BR\"\nupdate_url = ") + value +
                           "\nlimits = [1, 2.5, \"x\"]\n[window]\nwidth = 780\n[window.pos]\nx = -3\n"
                           "[[profiles]]\nname = \"a\"\n[[profiles]]\nname = \"b\"\n");
    // ASSERT ends the whole test at the first failing case; `value` names that case.
    ASSERT_EQ(url_of(ensure_update_url(base)), std::optional<std::string>(base)) << value;
    const auto table = toml::parse(read_file(f.file));
    EXPECT_EQ(table["update_url"].value<std::string>(), std::string(base)) << value;
    EXPECT_EQ(table["lang"].value<std::string>(), "pt-BR");
    EXPECT_EQ(table["limits"][1].value<double>(), 2.5);
    EXPECT_EQ(table["limits"][2].value<std::string>(), "x");
    EXPECT_EQ(table["window"]["width"].value<int64_t>(), 780);
    EXPECT_EQ(table["window"]["pos"]["x"].value<int64_t>(), -3);
    EXPECT_EQ(table["profiles"][1]["name"].value<std::string>(), "b");
    // Five top-level keys are expected: lang, update_url, limits, window and profiles, so nothing
    // was added or dropped.
    EXPECT_EQ(table.size(), 5u) << value;
  }
}

TEST(AppSettings, UnreadableDocumentsStayByteForByte) {
  // A cut-off table header, a repeated key, and bytes inside a string; each is refused by the
  // parser.
  const std::string contents[] = {"update_url = \n[broken", "a = 1\na = 2\n", "x = \"\xff\xfe\"\n"};
  for (const auto& content : contents) {
    SettingsFixture f;
    write_file(f.file, content);
    const auto answer = ensure_update_url(base);
    ASSERT_FALSE(answer) << content;
    EXPECT_FALSE(answer.error().chain().empty());
    EXPECT_EQ(read_file(f.file), content);
  }
}

TEST(AppSettings, NothingToDoTouchesNothing) {
  SettingsFixture f;
  // A blank base URL answers no URL and creates no folder.
  EXPECT_EQ(url_of(ensure_update_url(" \t")), std::nullopt);
  EXPECT_EQ(url_of(ensure_update_url("")), std::nullopt);
  EXPECT_FALSE(fs::exists(f.profile.roaming_app_data / "vantorin"));
  // APPDATA is tried unset and then empty. The working folder is moved to a temporary one, so any
  // write to a relative path would show up there.
  for (const std::optional<std::string>& app_data : {std::optional<std::string>(), std::optional<std::string>("")}) {
    testing::TempDir cwd;
    const auto old_cwd = fs::current_path();
    fs::current_path(cwd.path);
    testing::ScopedEnv env("APPDATA", app_data);
    EXPECT_EQ(url_of(ensure_update_url(base)), std::nullopt);
    // The old working folder is restored before the check; the environment variable is restored
    // when `env` leaves scope.
    fs::current_path(old_cwd);
    EXPECT_TRUE(fs::is_empty(cwd.path)) << "nothing relative to the working folder";
  }
}

TEST(AppSettings, FolderThatCannotBeCreated) {
  SettingsFixture f;
  // A file stands where the first folder must be created.
  write_file(f.profile.roaming_app_data / "vantorin", "a file where the folder goes");
  const auto answer = ensure_update_url(base);
  ASSERT_FALSE(answer);
  // The chain ends with a closing parenthesis and contains "(os error ", so the system's error
  // code is the last part of the text.
  EXPECT_TRUE(answer.error().chain().ends_with(")")) << answer.error().chain();
  EXPECT_NE(answer.error().chain().find("(os error "), std::string::npos) << answer.error().chain();
}

}  // namespace
}  // namespace vantorin::install
