/*
 * Tests path-list splitting and find_system_program. They check the splitting rules of both
 * platforms and that a real system shell is found. They check that overridden folders are searched
 * in order and exclusively, that only absolute PATH entries are used, and that empty names or
 * names with a folder are refused. Each test writes a small probe tool into temporary folders, and
 * OverrideGuard restores the real folders when a test ends.
 */
#include "platform/program_lookup.hpp"

#include "support/text.hpp"
#include "testing/sandbox.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vantorin::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

#ifdef _WIN32
constexpr const char* tool_file = "vantorin-probe.exe";
constexpr const char* always_there = "cmd";
constexpr char separator = ';';
#else
constexpr const char* tool_file = "vantorin-probe";
constexpr const char* always_there = "sh";
constexpr char separator = ':';
#endif

fs::path write_tool(const fs::path& folder) {
  // The probe is a tiny shell script that exits 0; on POSIX it is given mode 0755 so that it can
  // be started.
  const fs::path file = testing::write_file(folder / tool_file, "#!/bin/sh\nexit 0\n");
#ifndef _WIN32
  ::chmod(file.c_str(), 0755);
#endif
  return file;
}

struct OverrideGuard {
  ~OverrideGuard() { clear_system_program_dirs_override(); }
};

TEST(SplitPathList, KeepsEmptyEntriesAndWindowsQuotes) {
  using ::testing::ElementsAre;
  EXPECT_THAT(split_windows_path_list("C:\\a;\"C:\\b;c\";;C:\\d;"),
              ElementsAre("C:\\a", "C:\\b;c", "", "C:\\d", ""));
  EXPECT_THAT(split_windows_path_list(""), ElementsAre(""));
  // The POSIX rule gives quotes no meaning, so they stay in the entries and the ':' between them
  // still splits.
  EXPECT_THAT(split_posix_path_list("/a:\"/b:c\"::/d:"), ElementsAre("/a", "\"/b", "c\"", "", "/d", ""));
}

TEST(FindSystemProgram, FindsARealSystemProgram) {
  const auto found = find_system_program(always_there);
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->is_absolute());
}

TEST(FindSystemProgram, SearchesTheOverriddenFoldersInOrder) {
  OverrideGuard guard;
  TempDir empty, first, second;
  write_tool(first.path);
  write_tool(second.path);
  override_system_program_dirs({empty.path, first.path, second.path});
  // The empty folder is passed over, and of the two folders holding the probe the earlier one
  // wins.
  EXPECT_EQ(find_system_program("vantorin-probe"), first.path / tool_file);
  override_system_program_dirs({empty.path});
  EXPECT_FALSE(find_system_program("vantorin-probe"));
  // Even the always-present shell is not found here, because the override replaces the system
  // folders and PATH rather than adding to them.
  EXPECT_FALSE(find_system_program(always_there));
}

TEST(FindSystemProgram, UsesAbsolutePathFoldersButNeverTheCurrentFolder) {
  TempDir here, listed;
  write_tool(here.path);
  // Moves the process's current folder into the folder holding the probe and restores it on scope
  // exit, so any lookup that used the current folder would find the tool.
  struct CurrentFolder {
    fs::path old = fs::current_path();
    explicit CurrentFolder(const fs::path& to) { fs::current_path(to); }
    ~CurrentFolder() { fs::current_path(old); }
  } current(here.path);
  {
    // Empty, "." and relative entries all point into the current folder.
    testing::ScopedEnv path("PATH", std::string() + separator + "." + separator + "sub/.." + separator);
    EXPECT_FALSE(find_system_program("vantorin-probe"));
  }
  {
    testing::ScopedEnv path("PATH", std::string(".") + separator + path_to_text(listed.path));
    write_tool(listed.path);
    // The "." entry is skipped, and the absolute folder after it is where the probe is found.
    EXPECT_EQ(find_system_program("vantorin-probe"), listed.path / tool_file);
  }
}

TEST(FindSystemProgram, RefusesNamesWithAFolder) {
  TempDir folder;
  write_tool(folder.path);
  OverrideGuard guard;
  // The only searched folder is the parent of the probe's folder, so the tool would be reached
  // only if the folder part of the name were honoured.
  override_system_program_dirs({folder.path.parent_path()});
  EXPECT_FALSE(find_system_program(path_to_text(folder.path.filename() / "vantorin-probe")));
  EXPECT_FALSE(find_system_program(""));
}

}  // namespace
}  // namespace vantorin::platform
