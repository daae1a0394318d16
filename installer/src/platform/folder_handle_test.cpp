/*
 * Tests the handle-based folder operations on real folders and host links. Opening refuses links
 * and non-folders. Entries are listed and examined without being followed, and subfolders open
 * only when they are real folders. Deletes, renames and moves act on the entries themselves, and
 * creation refuses any name already taken. Under Wine, deleting or moving a link is expected to be
 * refused instead. In every case the link's target and its content must be left as they were.
 */
#include "platform/folder_handle.hpp"

#include "support/text.hpp"
#include "testing/host_links.hpp"
#include "testing/local_http_server.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace vantorin::platform {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// Converts test text into the system's native name form, so it compares equal with what
// list_entries returns.
EntryName name(std::string_view text) { return fs::path(std::string(text)).native(); }

TEST(FolderHandle, OpensAFolderButNeverALinkInItsPlace) {
  testing::TempDir tmp;
  const fs::path user = tmp.path / "user";
  write_file(user / "keep.txt", "keep");
  const testing::HostLink link(tmp.path / "link", user);
  ASSERT_TRUE(link.made);

  const auto opened = open_folder(user);
  ASSERT_TRUE(opened) << opened.error().chain();
  // The identity read through the handle must equal the one found through the path.
  EXPECT_EQ(opened->identity, file_identity(user));
  // A link is refused even though it leads to a real folder.
  EXPECT_FALSE(open_folder(link.path));
  EXPECT_FALSE(open_folder(user / "keep.txt"));
  // Only a missing path must give the not-found kind; the error kind for the link and the file is
  // not checked.
  const auto missing = open_folder(tmp.path / "missing");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is_not_found()) << missing.error().chain();
}

TEST(FolderHandle, ListsExaminesAndOpensEntriesRelativeToTheFolder) {
  testing::TempDir tmp;
  write_file(tmp.path / "dir" / "file.txt", "f");
  write_file(tmp.path / "dir" / "sub" / "inner.txt", "i");
  const fs::path user = write_file(tmp.path / "user.txt", "user");
  // This link leads back to tmp, an ancestor of dir, so following it would loop.
  const testing::HostLink link(tmp.path / "dir" / "link", tmp.path);
  const testing::HostLink file_link(tmp.path / "dir" / "file-link", user);
  ASSERT_TRUE(link.made && file_link.made);
  const auto dir = open_folder(tmp.path / "dir");
  ASSERT_TRUE(dir) << dir.error().chain();

  auto names = list_entries(*dir);
  ASSERT_TRUE(names) << names.error().chain();
  // The system gives names in no fixed order, so they are sorted before comparing.
  std::ranges::sort(*names);
  EXPECT_EQ(*names, (std::vector{name("file-link"), name("file.txt"), name("link"), name("sub")}));

  struct Case {
    std::string_view entry;
    FileKind kind;
  };
  for (const auto& c : {Case{"file.txt", FileKind::other}, Case{"sub", FileKind::directory},
                        Case{"link", FileKind::link}, Case{"file-link", FileKind::link}}) {
    const auto examined = examine_entry(*dir, name(c.entry));
    ASSERT_TRUE(examined) << c.entry;
    // Natively a link to a file is a link; under Wine it shows as one once its handle is the
    // target's (the folder link shows as one either way).
    EXPECT_EQ(examined->kind, c.kind) << c.entry;
    // Every entry, links included, must report the same mount as the folder.
    EXPECT_EQ(examined->mount, dir->mount) << c.entry;
  }
  const auto sub = open_subfolder(*dir, name("sub"));
  ASSERT_TRUE(sub) << sub.error().chain();
  EXPECT_EQ(sub->identity, file_identity(tmp.path / "dir" / "sub"));
  // Refused although the link leads to a folder.
  EXPECT_FALSE(open_subfolder(*dir, name("link")));
  EXPECT_FALSE(open_subfolder(*dir, name("file.txt")));
  // Examining a missing name gives the not-found kind.
  EXPECT_TRUE(examine_entry(*dir, name("missing")).error().is_not_found());
}

TEST(FolderHandle, DeletesEntriesAsThemselves) {
  testing::TempDir tmp;
  const fs::path user = tmp.path / "user";
  write_file(user / "keep.txt", "keep");
  const fs::path user_file = write_file(tmp.path / "user.txt", "user");
  const fs::path dir = tmp.path / "dir";
  write_file(dir / "file.txt", "f");
  fs::create_directories(dir / "empty");
  write_file(dir / "full" / "x.txt", "x");
  const testing::HostLink link(dir / "link", user);
  const testing::HostLink file_link(dir / "file-link", user_file);
  ASSERT_TRUE(link.made && file_link.made);
  const auto folder = open_folder(dir);
  ASSERT_TRUE(folder) << folder.error().chain();

  EXPECT_TRUE(delete_entry(*folder, name("file.txt")));
  EXPECT_TRUE(delete_entry(*folder, name("empty")));
  // A folder that still holds a file is not deleted.
  EXPECT_FALSE(delete_entry(*folder, name("full")));
  // Deleting a name a second time reports not-found.
  EXPECT_TRUE(delete_entry(*folder, name("file.txt")).error().is_not_found());
  const auto link_deleted = delete_entry(*folder, name("link"));
  const auto file_link_deleted = delete_entry(*folder, name("file-link"));
  if (testing::running_under_wine()) {
    // Every handle on a Unix symlink is its target's there: the links stay, and say why.
    ASSERT_FALSE(link_deleted);
    EXPECT_NE(link_deleted.error().message().find("é um link"), std::string::npos) << link_deleted.error().chain();
    ASSERT_FALSE(file_link_deleted);
    EXPECT_TRUE(testing::is_host_link(link.path) && testing::is_host_link(file_link.path));
  } else {
    EXPECT_TRUE(link_deleted) << link_deleted.error().chain();
    EXPECT_TRUE(file_link_deleted) << file_link_deleted.error().chain();
    EXPECT_FALSE(anything_at(link.path) || anything_at(file_link.path));
  }
  // Whichever branch ran, the link targets and the non-empty folder's content must be unchanged.
  EXPECT_EQ(read_file(user / "keep.txt"), "keep");
  EXPECT_EQ(read_file(user_file), "user");
  EXPECT_EQ(read_file(dir / "full" / "x.txt"), "x");
}

TEST(FolderHandle, CreatesOnlyNewFilesAndRenamesWithinAndAcrossFolders) {
  testing::TempDir tmp;
  const fs::path user_file = write_file(tmp.path / "user.txt", "user");
  const fs::path dir = tmp.path / "dir";
  write_file(dir / "old.txt", "old");
  const testing::HostLink link(dir / "link.txt", user_file);
  // A broken link: the name is taken although nothing is at its target.
  const testing::HostLink broken(dir / "broken.txt", tmp.path / "nothing");
  ASSERT_TRUE(link.made && broken.made);
  fs::create_directories(tmp.path / "other");
  const auto folder = open_folder(dir);
  const auto other = open_folder(tmp.path / "other");
  ASSERT_TRUE(folder && other);

  // Nothing of that name may be there, whatever it is; nothing it leads to is opened.
  for (const auto taken : {"old.txt", "link.txt", "broken.txt"}) EXPECT_FALSE(create_new_file_in(*folder, name(taken))) << taken;
  EXPECT_EQ(read_file(user_file), "user");
  // Had creation followed the broken link, a file would now exist at its target.
  EXPECT_FALSE(anything_at(tmp.path / "nothing"));
  {
    auto made = create_new_file_in(*folder, name("new.txt"));
    ASSERT_TRUE(made) << made.error().chain();
    // The file is written and closed before the rename below.
    ASSERT_TRUE(write_all(*made, std::string_view("new")));
    ASSERT_TRUE(close_file(*made));
  }
  // The rename replaces the existing old.txt in one step.
  const auto renamed = rename_in_folder(*folder, name("new.txt"), name("old.txt"));
  ASSERT_TRUE(renamed) << renamed.error().chain();
  EXPECT_EQ(read_file(dir / "old.txt"), "new");
  EXPECT_FALSE(anything_at(dir / "new.txt"));
  // A move between two folders of the same volume, renaming the entry at the same time.
  const auto moved = move_entry(*folder, name("old.txt"), *other, name("moved.txt"));
  ASSERT_TRUE(moved) << moved.error().chain();
  EXPECT_EQ(read_file(tmp.path / "other" / "moved.txt"), "new");
  // A link is moved as the link, or (under Wine, which reaches only its target) not at all.
  const auto link_moved = move_entry(*folder, name("link.txt"), *other, name("link.txt"));
  // The target must stay unchanged whether or not the move succeeded.
  EXPECT_EQ(read_file(user_file), "user");
  if (testing::running_under_wine()) {
    EXPECT_FALSE(link_moved);
  } else {
    EXPECT_TRUE(link_moved) << link_moved.error().chain();
    EXPECT_TRUE(testing::is_host_link(tmp.path / "other" / "link.txt"));
  }
}

}  // namespace
}  // namespace vantorin::platform
