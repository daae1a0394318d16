#include "integration/folder_removal.hpp"

#include "platform/files.hpp"
#include "support/text.hpp"
#include "testing/sandbox.hpp"
#include "testing/test_child.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace vantorin::integration {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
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

// Keeps a file from being deleted while it lives: on Windows another process holds it open without
// delete sharing; on Linux (where an open file can be deleted) the file is made immutable.
struct ResistingFile {
  fs::path path;
  std::unique_ptr<testing::TestChild> holder;
  bool skipped = false;

  explicit ResistingFile(fs::path file) : path(std::move(file)) {
    write_file(path, "locked");
#ifdef _WIN32
    const fs::path ready = fs::path(path.native() + L".ready");
    holder = std::make_unique<testing::TestChild>(
        fs::absolute(VANTORIN_TEST_PROCESS),
        std::vector<std::string>{"--hold-open", path_to_text(path), path_to_text(ready)});
    skipped = !testing::poll_until([&] { return fs::exists(ready); }, 10s);
    fs::remove(ready);
#else
    skipped = !set_immutable(true);
#endif
  }
  ~ResistingFile() {
#ifndef _WIN32
    set_immutable(false);
#endif
  }

#ifndef _WIN32
  bool set_immutable(bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
  }
#endif
};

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
  ResistingFile locked(tree / "a" / "b" / "locked.txt");
  if (locked.skipped) GTEST_SKIP() << "cannot make a file resist deletion here";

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
