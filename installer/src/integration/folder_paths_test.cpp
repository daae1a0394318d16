/*
 * Checks the whole-name folder comparisons. lies_inside runs against tables of inner and outer
 * paths through check. same_folder and normal_folder are tried on trailing separators and dot
 * names. On Windows only, the backslash, forward-slash and trailing-separator forms of one folder
 * are checked, along with a different drive letter.
 */
#include "integration/folder_paths.hpp"

#include <gtest/gtest.h>

namespace vantorin::integration {
namespace {

// One row of a lies_inside table: the path tested, the folder it is tested against and the
// expected answer.
struct Case {
  const char* inner;
  const char* outer;
  bool inside;
};

void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    // Every row shares this one EXPECT, so the streamed pair names the row that failed.
    EXPECT_EQ(lies_inside(c.inner, c.outer), c.inside) << c.inner << " in " << c.outer;
  }
}

TEST(LiesInside, ComparesWholeFolderNames) {
  // A folder does not lie inside itself, and a name that shares only a prefix is another folder. A
  // ".." that climbs out of the outer folder counts after normalisation, as the Vantorin-Beta row
  // shows. An empty outer holds nothing.
  check({
      {"/tmp/vantorin-uninstall-12/uninstall.exe", "/tmp", true},
      {"/tmp/vantorin-uninstall-12/uninstall.exe", "/tmp/", true},
      {"/tmp/uninstall.exe", "/tmp//", true},
      {"/tmpfoo/vantorin-uninstall-12/uninstall.exe", "/tmp", false},
      {"/tm/uninstall.exe", "/tmp", false},
      {"/tmp", "/tmp", false},
      {"/var/tmp/uninstall.exe", "/tmp", false},
      {"/home/u/Programs/Vantorin/uninstall.exe", "/home/u/Temp", false},
      {"/home/u/Vantorin-Beta/vantorin.exe", "/home/u/Vantorin", false},
      {"/home/u/Vantorin/../Vantorin-Beta/vantorin.exe", "/home/u/Vantorin", false},
      {"/tmp/x/uninstall.exe", "", false},
  });
}

TEST(SameFolder, IgnoresTrailingSeparatorsAndDotNames) {
  EXPECT_TRUE(same_folder("/home/u/Temp/", "/home/u/Temp"));
  EXPECT_TRUE(same_folder("/home/u/x/../Temp", "/home/u/Temp"));
  EXPECT_FALSE(same_folder("/home/u/Temp2", "/home/u/Temp"));
  EXPECT_EQ(normal_folder("/home/u/./Temp/"), std::filesystem::path("/home/u/Temp"));
}

#ifdef _WIN32
// Compiled only on Windows, where "\" is a separator; elsewhere these texts would be single names.
TEST(LiesInside, TakesTheWindowsFormsOfAFolder) {
  check({
      {R"(C:\Users\a\AppData\Local\Temp\vantorin-uninstall-3\uninstall.exe)",
       R"(C:\Users\a\AppData\Local\Temp\)", true},
      {R"(C:\Users\a\AppData\Local\Temp\x.exe)", "C:/Users/a/AppData/Local/Temp", true},
      {R"(C:\Users\a\AppData\Local\Temp2\vantorin-uninstall-3\uninstall.exe)",
       R"(C:\Users\a\AppData\Local\Temp\)", false},
      {R"(D:\Users\a\AppData\Local\Temp\x\uninstall.exe)", R"(C:\Users\a\AppData\Local\Temp\)", false},
  });
}
#endif

}  // namespace
}  // namespace vantorin::integration
