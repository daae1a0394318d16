#include "uninstall/exit_setup.hpp"

#include <gtest/gtest.h>

namespace vantorin::uninstall {
namespace {

struct Case {
  const char* file;
  const char* folder;
  bool inside;
};

void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(lies_inside(c.file, c.folder), c.inside) << c.file << " in " << c.folder;
  }
}

TEST(LiesInside, ComparesWholeFolderNames) {
  check({
      {"/tmp/vantorin-uninstall-12/uninstall.exe", "/tmp", true},
      {"/tmp/vantorin-uninstall-12/uninstall.exe", "/tmp/", true},
      {"/tmp/uninstall.exe", "/tmp//", true},
      {"/tmpfoo/vantorin-uninstall-12/uninstall.exe", "/tmp", false},
      {"/tm/uninstall.exe", "/tmp", false},
      {"/tmp", "/tmp", false},
      {"/var/tmp/uninstall.exe", "/tmp", false},
      {"/home/u/Programs/Vantorin/uninstall.exe", "/home/u/Temp", false},
      {"/tmp/x/uninstall.exe", "", false},
  });
}

#ifdef _WIN32
TEST(LiesInside, TakesTheWindowsFormsOfTheTemporaryFolder) {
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
}  // namespace vantorin::uninstall
