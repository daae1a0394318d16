/*
 * Checks staged_copy_folder against pairs of executable path and temporary folder. The staging
 * folder is expected only when the executable sits directly in a folder of prefix and digits right
 * inside the temporary folder.
 */
#include "uninstall/exit_setup.hpp"

#include <gtest/gtest.h>

namespace vantorin::uninstall {
namespace {

namespace fs = std::filesystem;

// removed is the expected result, nullopt when nothing may be deleted.
struct Case {
  const char* executable;
  const char* temp;
  std::optional<fs::path> removed;
};

// Each mismatch is reported with both inputs.
void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(staged_copy_folder(c.executable, c.temp), c.removed) << c.executable << " with " << c.temp;
  }
}

TEST(StagedCopyFolder, OnlyAStagingFolderDirectlyInTheTemporaryFolder) {
  // Trailing separators on the temporary folder still match; empty digits, trailing letters, a
  // doubled dash, other case, extra nesting, a longer-named sibling of the temporary folder and an
  // empty temporary folder all give none.
  check({
      {"/tmp/vantorin-uninstall-12/uninstall.exe", "/tmp", fs::path("/tmp/vantorin-uninstall-12")},
      {"/tmp/vantorin-uninstall-12/uninstall.exe", "/tmp//", fs::path("/tmp/vantorin-uninstall-12")},
      {"/tmp/vantorin-uninstall-0/setup.exe", "/tmp/", fs::path("/tmp/vantorin-uninstall-0")},
      // The temporary folder itself, and every other folder in it, stay.
      {"/tmp/uninstall.exe", "/tmp", std::nullopt},
      {"/tmp/Downloads/vantorin-setup.exe", "/tmp", std::nullopt},
      {"/tmp/vantorin-uninstall-/uninstall.exe", "/tmp", std::nullopt},
      {"/tmp/vantorin-uninstall-12x/uninstall.exe", "/tmp", std::nullopt},
      {"/tmp/vantorin-uninstall--12/uninstall.exe", "/tmp", std::nullopt},
      {"/tmp/Vantorin-Uninstall-12/uninstall.exe", "/tmp", std::nullopt},
      {"/tmp/a/vantorin-uninstall-12/uninstall.exe", "/tmp", std::nullopt},
      {"/tmp/vantorin-uninstall-12/a/uninstall.exe", "/tmp", std::nullopt},
      {"/tmpfoo/vantorin-uninstall-12/uninstall.exe", "/tmp", std::nullopt},
      {"/home/u/vantorin-uninstall-12/uninstall.exe", "/tmp", std::nullopt},
      {"/vantorin-uninstall-12/uninstall.exe", "", std::nullopt},
  });
}

#ifdef _WIN32
// A trailing backslash or forward slashes in the temporary folder match, and another drive letter
// does not.
TEST(StagedCopyFolder, TakesTheWindowsFormsOfTheTemporaryFolder) {
  const fs::path staged = R"(C:\Users\a\AppData\Local\Temp\vantorin-uninstall-3)";
  check({
      {R"(C:\Users\a\AppData\Local\Temp\vantorin-uninstall-3\uninstall.exe)", R"(C:\Users\a\AppData\Local\Temp\)",
       staged},
      {R"(C:\Users\a\AppData\Local\Temp\vantorin-uninstall-3\uninstall.exe)", "C:/Users/a/AppData/Local/Temp",
       staged},
      {R"(C:\Users\a\AppData\Local\Temp\uninstall.exe)", R"(C:\Users\a\AppData\Local\Temp\)", std::nullopt},
      {R"(D:\Users\a\AppData\Local\Temp\vantorin-uninstall-3\uninstall.exe)", R"(C:\Users\a\AppData\Local\Temp\)",
       std::nullopt},
  });
}
#endif

}  // namespace
}  // namespace vantorin::uninstall
