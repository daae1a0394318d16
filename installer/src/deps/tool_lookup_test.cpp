/*
 * Tests the PATH search of tool_lookup.hpp against temporary folders and environment variables set
 * through ScopedEnv, where a later ScopedEnv of the same variable overrides an earlier one. It
 * covers the extension list built from PATHEXT, the search order (bare name, then each extension,
 * folder by folder), and the entries that are passed over. It also checks that
 * platform::find_system_program splits PATH by the same rule, and it covers the fallback places
 * for winget and the Claude Code tool.
 */
#include "deps/tool_lookup.hpp"

#include "platform/program_lookup.hpp"
#include "support/text.hpp"
#include "testing/sandbox.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vantorin::deps {
namespace {

namespace fs = std::filesystem;
using vantorin::testing::ScopedEnv;
using vantorin::testing::TempDir;
using vantorin::testing::write_file;

#ifdef _WIN32
// The separator of the platform's PATH list, used so each PATH string here splits the way the
// lookup reads it.
constexpr char separator = ';';
#else
constexpr char separator = ':';
#endif

std::string path_list(std::initializer_list<std::string> entries) {
  std::string list;
  for (const auto& entry : entries) {
    // The address test keeps the separator after an empty leading entry. For example, {"", "a",
    // ""} gives ";a;" rather than "a;", so empty entries survive to reach the lookup.
    if (!list.empty() || &entry != entries.begin()) list += separator;
    list += entry;
  }
  return list;
}

std::string text(const fs::path& path) { return path_to_text(path); }

TEST(PathExtensions, FollowPathextAndAlwaysEndWithCmdPs1Exe) {
  struct Case {
    std::optional<std::string_view> pathext;
    std::vector<std::string> extensions;
  };
  // Traced cases: unset PATHEXT uses the four defaults and appends only .ps1. ".EXE; .Cmd ;;" is
  // lowercased and trimmed, its empty items are dropped, and .ps1 is added. An empty PATHEXT gets
  // all three appended in the order .cmd, .ps1, .exe.
  const Case cases[] = {
      {std::nullopt, {".com", ".exe", ".bat", ".cmd", ".ps1"}},
      {".EXE; .Cmd ;;", {".exe", ".cmd", ".ps1"}},
      {"", {".cmd", ".ps1", ".exe"}},
      {".PY;.COM", {".py", ".com", ".cmd", ".ps1", ".exe"}},
      {".PS1;.exe;.CMD", {".ps1", ".exe", ".cmd"}},
  };
  // The trace label shows which PATHEXT failed, or "unset".
  for (const auto& c : cases) EXPECT_EQ(path_extensions(c.pathext), c.extensions) << c.pathext.value_or("unset");
}

// The bare-program lookup reads PATH by the same rule: for each list both find the same file (on
// Windows a quoted entry, even one holding ";"; elsewhere quotes are part of the name).
TEST(PathLookups, TheBareProgramLookupSplitsPathLikeTheToolLookup) {
  TempDir root;
  ScopedEnv pathext("PATHEXT", std::nullopt);
#ifdef _WIN32
  // On Windows the odd folder holds a ';', which only a quoted entry can carry. Elsewhere it holds
  // a '"', which must stay part of the folder name.
  const std::string file = "vantorin-probe.exe";
  const fs::path odd = root.path / "with;semicolon";
  const bool quotes_split = true;
#else
  const std::string file = "vantorin-probe";
  const fs::path odd = root.path / "with\"quote";
  const bool quotes_split = false;
#endif
  const fs::path plain = root.path / "plain";
  struct Case {
    std::string path;
    std::optional<fs::path> found;
  };
  // Traced cases: a quoted plain folder is found only where quotes are stripped; elsewhere the
  // text starting with '"' is not absolute and is skipped. In the third case the empty entry is
  // skipped, then either the odd folder or plain wins. In the last case "rel" is relative and the
  // absolute "none" folder does not exist, so the result is none.
  const Case cases[] = {
      {path_list({text(plain)}), plain / file},
      {path_list({"\"" + text(plain) + "\""}), quotes_split ? std::optional(plain / file) : std::nullopt},
      {path_list({"", "\"" + text(odd) + "\"", text(plain)}), quotes_split ? odd / file : plain / file},
      {path_list({"rel", text(root.path / "none")}), std::nullopt},
  };
  // Both folders get the probe, so each case shows which folder was chosen rather than whether a
  // file exists at all.
  for (const auto& folder : {plain, odd}) {
    const fs::path tool = write_file(folder / file, "#!/bin/sh\nexit 0\n");
    fs::permissions(tool, fs::perms::owner_all, fs::perm_options::add);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ScopedEnv path("PATH", c.path);
    EXPECT_EQ(find_in_path("vantorin-probe"), c.found);
    // Both lookups must agree on every PATH list.
    EXPECT_EQ(platform::find_system_program("vantorin-probe"), c.found);
  }
}

// Two empty folders, with PATHEXT unset so the default extension list applies.
struct FindInPath : ::testing::Test {
  TempDir first, second;
  ScopedEnv pathext{"PATHEXT", std::nullopt};
};

TEST_F(FindInPath, TriesTheBareNameThenEachExtensionFolderByFolder) {
  write_file(first.path / "git.ps1", "");
  write_file(first.path / "git.bat", "");
  write_file(second.path / "git", "");
  ScopedEnv path("PATH", path_list({text(first.path), text(second.path)}));
  // Within the first folder, .bat comes before .ps1 in the default list, and the first folder is
  // searched before the bare git in the second.
  EXPECT_EQ(find_in_path("git"), first.path / "git.bat");
  write_file(first.path / "git", "");
  // Once a bare git exists, it beats every extension in the same folder.
  EXPECT_EQ(find_in_path("git"), first.path / "git");
  EXPECT_FALSE(find_in_path("node"));
}

TEST_F(FindInPath, UsesOnlyTheExtensionsOfPathext) {
  write_file(first.path / "gh.com", "");
  write_file(first.path / "gh.ps1", "");
  write_file(first.path / "gh.cmd", "");
  ScopedEnv path("PATH", text(first.path));
  ScopedEnv list("PATHEXT", ".EXE; .Cmd ;;");
  // The list is .exe, .cmd, .ps1: there is no gh.exe, so gh.cmd is chosen, and gh.com is ignored
  // because .com is not listed.
  EXPECT_EQ(find_in_path("gh"), first.path / "gh.cmd");
  ScopedEnv empty("PATHEXT", "");
  // An empty PATHEXT still yields .cmd, .ps1, .exe, so gh.cmd again.
  EXPECT_EQ(find_in_path("gh"), first.path / "gh.cmd");
  ScopedEnv com("PATHEXT", ".COM");
  // ".COM" puts .com first, ahead of the appended .cmd.
  EXPECT_EQ(find_in_path("gh"), first.path / "gh.com");
}

TEST_F(FindInPath, PassesOverFoldersEmptyAndRelativeEntries) {
  fs::create_directories(first.path / "node.exe");  // a folder is not a file
  write_file(second.path / "node.cmd", "");
  // The current folder holds a node too: empty and relative entries would find it.
  write_file(first.path / "node", "");
  // Moves the current folder to `first` for the test and moves it back on destruction, so empty
  // and relative entries would resolve to first/node.
  struct CurrentFolder {
    fs::path old = fs::current_path();
    explicit CurrentFolder(const fs::path& to) { fs::current_path(to); }
    ~CurrentFolder() { fs::current_path(old); }
  } current(first.path);
  fs::remove(first.path / "node.exe");
  // Both the relative "bin" entry and the absolute bin entry now lead to a folder named node.exe,
  // which must not count as a file.
  fs::create_directories(first.path / "bin" / "node.exe");
  ScopedEnv path("PATH", path_list({"", ".", "bin", text(first.path / "bin"), text(second.path), ""}));
  // "", ".", "bin" are skipped as relative and bin holds only a folder, so second/node.cmd is the
  // first real file.
  EXPECT_EQ(find_in_path("node"), second.path / "node.cmd");
  ScopedEnv only_relative("PATH", path_list({"", "."}));
  // Only relative entries: none, even though the current folder holds a node.
  EXPECT_FALSE(find_in_path("node"));
  ScopedEnv unset("PATH", std::nullopt);
  EXPECT_FALSE(find_in_path("node"));
}

#ifdef _WIN32
TEST_F(FindInPath, AQuotedEntryMayHoldASemicolon) {
  const fs::path odd = first.path / "a;b";
  write_file(odd / "git.exe", "");
  ScopedEnv path("PATH", "\"" + text(odd) + "\"");
  EXPECT_EQ(find_in_path("git"), odd / "git.exe");
}
#endif

// Traced: with neither copy present the result is none. The alias alone is found, and a PATH copy
// beats the alias. With LOCALAPPDATA unset and the PATH copy removed, the alias file left on disk
// is no longer found.
TEST(FindWinget, FallsBackToTheExecutionAliasUnderLocalAppData) {
  TempDir empty, local;
  ScopedEnv path("PATH", text(empty.path));
  ScopedEnv local_app_data("LOCALAPPDATA", text(local.path));
  EXPECT_FALSE(find_winget());
  const fs::path alias = write_file(local.path / "Microsoft" / "WindowsApps" / "winget.exe", "");
  EXPECT_EQ(find_winget(), alias);
  const fs::path on_path = write_file(empty.path / "winget.exe", "");
  EXPECT_EQ(find_winget(), on_path);
  ScopedEnv unset("LOCALAPPDATA", std::nullopt);
  fs::remove(on_path);
  EXPECT_FALSE(find_winget());
}

// HOME is unset, so USERPROFILE is the home folder, and a pinned file that does not exist is
// passed over. Each place written shows the order, each one beating the previous:
// AppData/Roaming/npm, then .claude/local, then .local/bin, then PATH over all of them.
TEST(FindClaude, PinnedFileThenPathThenTheInstallersPlaces) {
  TempDir home, tools;
  ScopedEnv path("PATH", text(tools.path));
  ScopedEnv userprofile("USERPROFILE", text(home.path));
  ScopedEnv home_env("HOME", std::nullopt);
  ScopedEnv pinned("VANTORIN_CLAUDE_BIN", text(home.path / "missing"));
  EXPECT_FALSE(find_claude());

  const fs::path npm = write_file(home.path / "AppData" / "Roaming" / "npm" / "claude.cmd", "");
  EXPECT_EQ(find_claude(), home.path / text_to_path("AppData/Roaming/npm/claude.cmd"));
  write_file(home.path / ".claude" / "local" / "claude.exe", "");
  EXPECT_EQ(find_claude(), home.path / text_to_path(".claude/local/claude.exe"));
  write_file(home.path / ".local" / "bin" / "claude.cmd", "");
  EXPECT_EQ(find_claude(), home.path / text_to_path(".local/bin/claude.cmd"));
  const fs::path on_path = write_file(tools.path / "claude.cmd", "");
  EXPECT_EQ(find_claude(), on_path);
  // A pinned folder is ignored; a pinned file wins.
  ScopedEnv pinned_folder("VANTORIN_CLAUDE_BIN", text(home.path));
  EXPECT_EQ(find_claude(), on_path);
  ScopedEnv pinned_file("VANTORIN_CLAUDE_BIN", text(npm));
  EXPECT_EQ(find_claude(), npm);
}

// With no pinned file, no home variable and an empty PATH, nothing is searched below a home
// folder.
TEST(FindClaude, NoneWithoutAHomeFolder) {
  TempDir empty;
  ScopedEnv path("PATH", text(empty.path));
  ScopedEnv pinned("VANTORIN_CLAUDE_BIN", std::nullopt);
  ScopedEnv userprofile("USERPROFILE", std::nullopt);
  ScopedEnv home("HOME", std::nullopt);
  EXPECT_FALSE(find_claude());
  // HOME stands in for USERPROFILE.
  write_file(empty.path / ".local" / "bin" / "claude", "");
  ScopedEnv home_set("HOME", text(empty.path));
  // The bare name without an extension is found below HOME.
  EXPECT_EQ(find_claude(), empty.path / text_to_path(".local/bin/claude"));
}

}  // namespace
}  // namespace vantorin::deps
