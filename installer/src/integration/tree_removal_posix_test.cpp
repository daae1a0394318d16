/*
 * Checks on Linux that removing a tree with a bind mount inside deletes the tree's own files but
 * leaves the mount, and everything reached through it, untouched. A bind mount of a folder on the
 * same device differs from its parent only in its mount id, so is_mount_point compares the statx
 * mount ids of a path and of its parent. The test needs root to mount, and it skips otherwise.
 */
#include "integration/folder_removal.hpp"

#include "platform/files.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace vantorin::integration {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// True only when both statx calls succeed and the ids differ, so a failed call reads as "not a
// mount point"; AT_SYMLINK_NOFOLLOW keeps a link from being judged by its target.
bool is_mount_point(const fs::path& path) {
  struct statx inside {}, above {};
  return ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &inside) == 0 &&
         ::statx(AT_FDCWD, path.parent_path().c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &above) == 0 &&
         inside.stx_mnt_id != above.stx_mnt_id;
}

// A bind mount of the user's documents inside the tree: a folder of the same device, which only its
// mount tells apart. It is left unentered and counted.
TEST(TreeRemoval, AMountInsideTheTreeIsLeftAndCounted) {
  testing::TempDir tmp;
  const fs::path documents = tmp.path / "Documents";
  write_file(documents / "keep.txt", "keep");
  write_file(documents / "inner" / "deep.txt", "deep");
  const fs::path tree = tmp.path / "tree";
  write_file(tree / "app.txt", "app");
  fs::create_directories(tree / "mnt");
  struct Bind {
    fs::path at;
    bool on;
    Bind(const fs::path& from, fs::path to)
        : at(std::move(to)), on(::mount(from.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) == 0) {}
    ~Bind() {
      if (on) ::umount2(at.c_str(), MNT_DETACH);
    }
  } bind(documents, tree / "mnt");
  if (!bind.on) GTEST_SKIP() << "bind mounts need root (" << std::strerror(errno) << ")";
  ASSERT_TRUE(is_mount_point(tree / "mnt"));

  // One thing is counted as left: the mount, which is neither entered nor deleted.
  EXPECT_EQ(remove_tree_best_effort(tree), 1u);

  EXPECT_FALSE(platform::anything_at(tree / "app.txt"));
  EXPECT_TRUE(is_mount_point(tree / "mnt"));
  EXPECT_EQ(read_file(documents / "keep.txt"), "keep");
  EXPECT_EQ(read_file(documents / "inner" / "deep.txt"), "deep");
}

}  // namespace
}  // namespace vantorin::integration
