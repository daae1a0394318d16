/*
 * Saves shell links and reads them back, checking that every field survives and that a second save
 * replaces the first. It also checks the error that a save into a folder that does not exist
 * returns.
 */
#include "platform/shell_links.hpp"

#include "support/text.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

namespace vantorin::platform {
namespace {

namespace fs = std::filesystem;

TEST(ShellLinks, SavedLinkReadsBackWithEveryFieldAndReplacesAnOldOne) {
  testing::TempDir dir;
  // A folder name with non-ASCII letters shows whether paths survive being saved and loaded.
  const fs::path folder = dir.path / text_to_path("Pasta ção");
  const fs::path target = testing::write_file(folder / "vantorin.exe", "MZ");
  const fs::path other = testing::write_file(dir.path / "other.exe", "MZ");
  const fs::path file = dir.path / "Vantorin.lnk";

  // A first link with other fields must be overwritten by the next save.
  ASSERT_TRUE(save_shell_link(file, {other, dir.path, other, 3, "old"}));
  const ShellLink link{target, folder, target, 0, "Vantorin — squad de agentes de código"};
  auto saved = save_shell_link(file, link);
  ASSERT_TRUE(saved) << saved.error().chain();

  auto loaded = load_shell_link(file);
  ASSERT_TRUE(loaded) << loaded.error().chain();
  // Paths are compared as text through path_to_text.
  EXPECT_EQ(path_to_text(loaded->target), path_to_text(link.target));
  EXPECT_EQ(path_to_text(loaded->working_folder), path_to_text(link.working_folder));
  EXPECT_EQ(path_to_text(loaded->icon), path_to_text(link.icon));
  // 0 and not 3 shows the second save replaced the first link.
  EXPECT_EQ(loaded->icon_index, 0);
  EXPECT_EQ(loaded->description, link.description);
}

TEST(ShellLinks, SavingIntoAMissingFolderFailsAtSave) {
  testing::TempDir dir;
  const fs::path target = testing::write_file(dir.path / "vantorin.exe", "MZ");
  // Every field is valid; only the link file's folder is missing.
  auto saved = save_shell_link(dir.path / "missing" / "Vantorin.lnk", {target, dir.path, target, 0, "d"});
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().message(), "IPersistFile::Save");
  // At least two phrases means a cause lies beneath the outermost message.
  EXPECT_GE(saved.error().phrases.size(), 2u);
}

}  // namespace
}  // namespace vantorin::platform
