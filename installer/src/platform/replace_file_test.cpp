#include "platform/replace_file.hpp"

#include "platform/files.hpp"
#include "support/text.hpp"
#include "testing/host_links.hpp"
#include "testing/local_http_server.hpp"
#include "testing/sandbox.hpp"
#include "testing/small_volume.hpp"

#include <gtest/gtest.h>


namespace vantorin::platform {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;
using Stage = ReplaceError::Stage;

fs::path with_suffix(fs::path path, const char* suffix) {
  path += suffix;
  return path;
}

TEST(ReplaceWithBackup, PutsTheNewFileInPlaceAndKeepsTheOldOneAside) {
  struct Case {
    const char* name;
    Transfer transfer;
    bool same_folder;  // the new file beside the target (a rename) or in another folder
    bool had_target;
  };
  for (const Case c : {Case{"moved from beside it", Transfer::move, true, true},
                       Case{"moved from another folder", Transfer::move, false, true},
                       Case{"copied", Transfer::copy, false, true},
                       Case{"copied to a free name", Transfer::copy, false, false}}) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    fs::create_directory(dir.path / "elsewhere");
    const fs::path target = dir.path / "setup.exe";
    const fs::path backup = dir.path / "setup.exe.old";
    const fs::path new_file = write_file(c.same_folder ? dir.path / "setup.exe.next" : dir.path / "elsewhere" / "new.exe",
                                         "new program");
    if (c.had_target) write_file(target, "old program");
    write_file(backup, "leftover of an earlier update");

    ASSERT_TRUE(replace_with_backup(new_file, target, backup, c.transfer));
    EXPECT_EQ(read_file(target), "new program");
    if (c.had_target) EXPECT_EQ(read_file(backup), "old program");
    else EXPECT_FALSE(anything_at(backup)) << "the leftover backup was deleted first";
    EXPECT_EQ(anything_at(new_file), c.transfer == Transfer::copy);
    EXPECT_FALSE(anything_at(with_suffix(target, ".new")));
  }
}

// A new file that is gone when it should take the target's place: the old file goes back under
// the target's name, whatever took that name meanwhile.
TEST(ReplaceWithBackup, AFailedPlacementRestoresTheOldFile) {
  testing::TempDir dir;
  fs::create_directory(dir.path / "elsewhere");
  const fs::path target = write_file(dir.path / "setup.exe", "old program");
  const fs::path backup = dir.path / "setup.exe.old";
  const auto replaced = replace_with_backup(dir.path / "elsewhere" / "absent.exe", target, backup, Transfer::move);
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error().stage, Stage::place);
  EXPECT_TRUE(replaced.error().restored);
  EXPECT_EQ(read_file(target), "old program");
  EXPECT_FALSE(anything_at(backup));
  EXPECT_FALSE(anything_at(with_suffix(target, ".new")));

  const auto missing_copy = replace_with_backup(dir.path / "absent.exe", target, backup, Transfer::copy);
  ASSERT_FALSE(missing_copy);
  EXPECT_EQ(missing_copy.error().stage, Stage::copy);
  EXPECT_TRUE(missing_copy.error().error.is_not_found()) << missing_copy.error().error.chain();
  EXPECT_EQ(read_file(target), "old program");
}

TEST(CopyFileReplacing, ReplacesAnExistingFileAndReportsAMissingSource) {
  testing::TempDir dir;
  const auto from = write_file(dir.path / "new.exe", "new contents");
  const auto to = write_file(dir.path / "uninstall.exe", "old");
  ASSERT_TRUE(copy_file_replacing(from, to));
  EXPECT_EQ(read_file(to), "new contents");
  const auto missing = copy_file_replacing(dir.path / "absent.exe", to);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is_not_found()) << missing.error().chain();
  EXPECT_EQ(read_file(to), "new contents");
  EXPECT_FALSE(anything_at(with_suffix(to, ".new")));
}

// A link or a second name of a user's file, planted where the copy is written ("<to>.new") or at
// `to` itself: it is replaced as itself, and the user's file keeps every byte and its one name.
// Under Wine, which cannot delete a Unix symlink as itself, one at the copy's name refuses the copy.
TEST(CopyFileReplacing, NeverWritesThroughALinkAtItsNames) {
  struct Case {
    const char* name;
    const char* at;  // the name the link takes, beside the copy
    bool hard;
  };
  for (const Case c : {Case{"a symbolic link at the copy's name", "uninstall.exe.new", false},
                       Case{"a hard link at the copy's name", "uninstall.exe.new", true},
                       Case{"a symbolic link at the destination", "uninstall.exe", false},
                       Case{"a hard link at the destination", "uninstall.exe", true}}) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const fs::path user_file = write_file(dir.path / "Documentos" / "tese.docx", "precious");
    const auto from = write_file(dir.path / "setup.exe", "new contents");
    const fs::path to = dir.path / "Vantorin" / "uninstall.exe";
    fs::create_directories(to.parent_path());
    const fs::path planted = to.parent_path() / c.at;
    const testing::PlantedLink link(planted, user_file, c.hard);
    ASSERT_TRUE(link.made);

    const auto copied = copy_file_replacing(from, to);
    EXPECT_EQ(read_file(user_file), "precious");
    EXPECT_EQ(testing::host_hard_link_count(user_file), 1u);
    if (!c.hard && testing::running_under_wine() && planted != to) {
      ASSERT_FALSE(copied) << "a copy went through a link Wine cannot delete";
      EXPECT_NE(copied.error().chain().find("link"), std::string::npos) << copied.error().chain();
      EXPECT_FALSE(anything_at(to));
      continue;
    }
    ASSERT_TRUE(copied) << copied.error().chain();
    EXPECT_EQ(read_file(to), "new contents");
    EXPECT_FALSE(testing::is_host_link(to));
    EXPECT_EQ(testing::host_hard_link_count(to), 1u);
  }
}

// A new file larger than the whole volume of the target: every way of putting it there runs out
// of space, and the target keeps its old content byte for byte, with no partial copy beside it.
TEST(ReplaceWithBackup, AFullVolumeLeavesTheOldFileWhole) {
  testing::SmallVolume volume;
  if (volume.folder.empty()) GTEST_SKIP() << volume.why_not;
  ASSERT_GT(volume.capacity, 0u);
  testing::TempDir dir;
  const fs::path new_file = write_file(dir.path / "new.exe", std::string(volume.capacity + (1 << 20), 'n'));
  const std::string old_program(64 * 1024, 'o');
  const fs::path target = write_file(volume.folder / "setup.exe", old_program);
  const fs::path backup = volume.folder / "setup.exe.old";

  for (const Transfer transfer : {Transfer::copy, Transfer::move}) {
    SCOPED_TRACE(transfer == Transfer::copy ? "copy" : "move across volumes");
    const auto replaced = replace_with_backup(new_file, target, backup, transfer);
    ASSERT_FALSE(replaced);
    EXPECT_EQ(replaced.error().stage, transfer == Transfer::copy ? Stage::copy : Stage::place);
    EXPECT_TRUE(replaced.error().error.chain().ends_with(volume.no_space)) << replaced.error().error.chain();
    EXPECT_EQ(read_file(target), old_program);
    EXPECT_FALSE(anything_at(with_suffix(target, ".new"))) << "a partial copy stayed";
    EXPECT_FALSE(anything_at(backup));
    EXPECT_TRUE(is_file(new_file)) << "the new file stays where it was";
  }
}

}  // namespace
}  // namespace vantorin::platform
