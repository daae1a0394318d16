#include "integration/tree_removal.hpp"

#include "integration/folder_removal.hpp"
#include "platform/files.hpp"
#include "support/text.hpp"
#include "testing/host_links.hpp"
#include "testing/local_http_server.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace vantorin::integration {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

platform::EntryName name(std::string_view text) { return fs::path(std::string(text)).native(); }

// The user's files that a removal must leave byte for byte.
struct UserFiles {
  fs::path folder, file;
  explicit UserFiles(const fs::path& root)
      : folder(root / "Documents"), file(write_file(root / "notes.txt", "notes")) {
    write_file(folder / "keep.txt", "keep");
    write_file(folder / "inner" / "deep.txt", "deep");
  }
  void expect_intact() const {
    EXPECT_EQ(read_file(folder / "keep.txt"), "keep");
    EXPECT_EQ(read_file(folder / "inner" / "deep.txt"), "deep");
    EXPECT_EQ(read_file(file), "notes");
  }
};

// A folder and a file of the tree are renamed and replaced by links to the user's files after the walk
// examined them and before it acts: what it then finds is deleted as itself (natively) or left
// (Wine, which reaches a Unix symlink only as its target), never entered.
TEST(TreeRemoval, AnEntrySwappedForALinkAfterItWasExaminedIsNotEntered) {
  testing::TempDir tmp;
  const UserFiles user(tmp.path);
  const fs::path tree = tmp.path / "tree";
  write_file(tree / "sub" / "app.txt", "app");
  write_file(tree / "file.txt", "app");
  std::vector<std::unique_ptr<testing::HostLink>> links;
  const auto swap = [&](const platform::EntryName& entry, platform::FileKind kind) {
    const fs::path at = tree / entry;
    if (entry == name("sub") && kind == platform::FileKind::directory) {
      fs::rename(at, tree / "sub-moved");
      links.push_back(std::make_unique<testing::HostLink>(at, user.folder));
    } else if (entry == name("file.txt")) {
      fs::rename(at, tree / "file-moved");
      links.push_back(std::make_unique<testing::HostLink>(at, user.file));
    }
  };
  auto folder = platform::open_folder(tree);
  ASSERT_TRUE(folder) << folder.error().chain();

  const TreeLeft left = empty_folder(*folder, tree, swap);

  ASSERT_EQ(links.size(), 2u);
  for (const auto& link : links) ASSERT_TRUE(link->made) << path_to_text(link->path);
  user.expect_intact();
  if (testing::running_under_wine()) {
    EXPECT_EQ(left.files, 2u);
    ASSERT_TRUE(left.first_failure);
    EXPECT_NE(left.first_failure->chain().find("é um link"), std::string::npos) << left.first_failure->chain();
    for (const auto& link : links) EXPECT_TRUE(testing::is_host_link(link->path)) << path_to_text(link->path);
  } else {
    EXPECT_TRUE(left.nothing()) << (left.first_failure ? left.first_failure->chain() : "");
    for (const auto& link : links) EXPECT_FALSE(platform::anything_at(link->path)) << path_to_text(link->path);
  }
  // What was moved aside after the listing was read is not in it: it stays, whole.
  EXPECT_EQ(read_file(tree / "sub-moved" / "app.txt"), "app");
}

// A folder that is itself a link is never entered: it stays, and counts as what was left.
TEST(TreeRemoval, ARootThatIsALinkIsNotEntered) {
  testing::TempDir tmp;
  const UserFiles user(tmp.path);
  const testing::HostLink link(tmp.path / "data", user.folder);
  ASSERT_TRUE(link.made);

  EXPECT_EQ(remove_tree_best_effort(link.path), 1u);

  EXPECT_TRUE(testing::is_host_link(link.path));
  user.expect_intact();
}

// Far past MAX_PATH and past the host's own path limit; the walk holds one listing per level and
// moves deep folders up where relative opens would grow with the depth (Wine).
TEST(TreeRemoval, RemovesChainsThousandsOfFoldersDeep) {
  for (const int depth : {1000, 10000}) {
    testing::TempDir tmp;
    const fs::path tree = tmp.path / "tree";
    fs::create_directories(tree);
    ASSERT_TRUE(testing::make_deep_chain(tree, depth)) << depth;
    ASSERT_TRUE(platform::anything_at(tree / "d" / "d" / "d"));

    EXPECT_EQ(remove_tree_best_effort(tree), 0u) << depth;

    const auto entries = platform::list_folder(tree);
    ASSERT_TRUE(entries) << entries.error().chain();
    EXPECT_TRUE(entries->empty()) << depth << ": " << path_to_text(entries->front());
  }
}

}  // namespace
}  // namespace vantorin::integration
