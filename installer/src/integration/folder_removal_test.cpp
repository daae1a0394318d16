#include "integration/folder_removal.hpp"

#include "platform/files.hpp"
#include "support/text.hpp"
#include "testing/resisting_file.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vantorin::integration {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

bool present(const fs::path& path) { return platform::file_kind(path) != platform::FileKind::unreadable; }

// Creates a file through its extended-length form, for paths past the classic limit.
void write_long(const fs::path& path) {
  fs::create_directories(platform::extended_length_path(path.parent_path()));
  std::ofstream(platform::extended_length_path(path)) << "deep";
}

void make_read_only(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

void make_directory_link(const fs::path& link, const fs::path& target) {
#ifdef _WIN32
  ASSERT_TRUE(CreateSymbolicLinkW(link.wstring().c_str(), target.wstring().c_str(),
                                  SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
      << GetLastError();
#else
  fs::create_directory_symlink(target, link);
#endif
}

TEST(RemoveTreeBestEffort, DeletesWhatItCanAndCountsTheFilesThatResist) {
  TempDir root("vantorin-tree");
  const fs::path tree = root.path / "tree";
  const fs::path outside = root.path / "outside";
  write_file(tree / "top.txt", "x");
  make_read_only(write_file(tree / "read-only.txt", "x"));
  write_file(tree / "a" / "b" / "sibling.txt", "x");
  write_file(tree / "a" / "other" / "file.txt", "x");
  fs::create_directories(tree / "empty" / "nested" / "deeper");
  const fs::path deep = tree / std::string(120, 'd') / std::string(120, 'e') / std::string(40, 'f');
  write_long(deep / "deep.txt");
  write_file(outside / "precious.txt", "keep");
  make_directory_link(tree / "link", outside);
  testing::ResistingFile locked(tree / "a" / "b" / "locked.txt", fs::absolute(VANTORIN_TEST_PROCESS));
  if (!locked.held) GTEST_SKIP() << "cannot make a file resist deletion here";

  EXPECT_EQ(remove_tree_best_effort(tree), 1u);

  EXPECT_TRUE(present(locked.path));
  EXPECT_TRUE(present(tree / "a" / "b"));
  for (const auto& gone : {tree / "top.txt", tree / "read-only.txt", tree / "a" / "b" / "sibling.txt",
                           tree / "a" / "other", tree / "empty", tree / "link",
                           tree / std::string(120, 'd')}) {
    EXPECT_FALSE(present(gone)) << path_to_text(gone);
  }
  EXPECT_EQ(testing::read_file(outside / "precious.txt"), "keep");
}

TEST(RemoveTreeBestEffort, EmptiesTheFolderButKeepsIt) {
  TempDir root("vantorin-tree");
  write_file(root.path / "tree" / "x" / "y" / "z.txt", "x");
  EXPECT_EQ(remove_tree_best_effort(root.path / "tree"), 0u);
  EXPECT_TRUE(fs::is_directory(root.path / "tree"));
  EXPECT_TRUE(fs::is_empty(root.path / "tree"));
  EXPECT_EQ(remove_tree_best_effort(root.path / "missing"), 0u);
}

}  // namespace
}  // namespace vantorin::integration
