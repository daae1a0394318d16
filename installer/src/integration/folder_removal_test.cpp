/*
 * Exercises remove_tree_best_effort on real trees in a temporary folder. One tree mixes plain,
 * read-only, deep and over-long files, chains of empty folders, a link to a folder outside and a
 * file that resists deletion. The test checks the count returned, what stays, and that the link's
 * target keeps its contents. A second tree empties completely, and a missing folder counts
 * nothing.
 */
#include "integration/folder_removal.hpp"

#include "platform/files.hpp"
#include "support/text.hpp"
#include "testing/host_links.hpp"
#include "testing/local_http_server.hpp"
#include "testing/resisting_file.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>


namespace vantorin::integration {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

// Only unreadable stands for absent here; a missing path gives it, as the missing-folder case
// below also relies on.
bool present(const fs::path& path) { return platform::file_kind(path) != platform::FileKind::unreadable; }

// Creates a file through its extended-length form, for paths past the classic limit.
void write_long(const fs::path& path) {
  // The folders go through the extended form too, since the parent path alone is already past the
  // classic limit.
  fs::create_directories(platform::extended_length_path(path.parent_path()));
  std::ofstream(platform::extended_length_path(path)) << "deep";
}

// Read-only for everyone, so the removal must get past the attribute for this file to be counted
// as gone below.
void make_read_only(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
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
  // Names of 120, 120 and 40 characters take deep.txt past the classic limit; the whole chain must
  // go, checked through its top folder.
  const fs::path deep = tree / std::string(120, 'd') / std::string(120, 'e') / std::string(40, 'f');
  write_long(deep / "deep.txt");
  write_file(outside / "precious.txt", "keep");
  // Under Wine a link made by CreateSymbolicLinkW is nothing: the host makes it.
  testing::HostLink link(tree / "link", outside);
  ASSERT_TRUE(link.made);
  // A resisting file under a/b, so a/b must stay while its sibling file goes; the test's own
  // executable is passed to the helper.
  testing::ResistingFile locked(tree / "a" / "b" / "locked.txt", fs::absolute(VANTORIN_TEST_PROCESS));
  if (!locked.held) GTEST_SKIP() << "cannot make a file resist deletion here";

  // Under Wine, which reaches a Unix symlink only as its target, the link stays and counts too.
  const bool wine = testing::running_under_wine();
  // Natively only the locked file resists; under Wine the link is a second entry left.
  EXPECT_EQ(remove_tree_best_effort(tree), wine ? 2u : 1u);

  // Natively the link itself is removed; under Wine it is still a host link.
  EXPECT_EQ(testing::is_host_link(link.path), wine);
  EXPECT_TRUE(present(locked.path));
  EXPECT_TRUE(present(tree / "a" / "b"));
  for (const auto& gone : {tree / "top.txt", tree / "read-only.txt", tree / "a" / "b" / "sibling.txt",
                           tree / "a" / "other", tree / "empty", tree / std::string(120, 'd')}) {
    EXPECT_FALSE(present(gone)) << path_to_text(gone);
  }
  // The link's target is never entered, so the file outside keeps its contents.
  EXPECT_EQ(testing::read_file(outside / "precious.txt"), "keep");
}

TEST(RemoveTreeBestEffort, EmptiesTheFolderButKeepsIt) {
  TempDir root("vantorin-tree");
  write_file(root.path / "tree" / "x" / "y" / "z.txt", "x");
  // Nothing resists here, so the count is zero and tree is left empty but present.
  EXPECT_EQ(remove_tree_best_effort(root.path / "tree"), 0u);
  EXPECT_TRUE(fs::is_directory(root.path / "tree"));
  EXPECT_TRUE(fs::is_empty(root.path / "tree"));
  // A missing folder reads as unreadable and counts nothing.
  EXPECT_EQ(remove_tree_best_effort(root.path / "missing"), 0u);
}

}  // namespace
}  // namespace vantorin::integration
