/*
 * Checks the exact command built for an executable and its folder: each path goes between double
 * quotes unchanged, and the steps are joined by " & ".
 */
#include "platform/self_removal.hpp"

#include <gtest/gtest.h>

namespace vantorin::platform {
namespace {

TEST(SelfRemovalScript, PingsThenDeletesTheExecutableAndTheFolder) {
  EXPECT_EQ(self_removal_script(R"(C:\Temp\vantorin-uninstall-7\uninstall.exe)", R"(C:\Temp\vantorin-uninstall-7)"),
            R"(ping -n 3 127.0.0.1 >nul & del /f /q "C:\Temp\vantorin-uninstall-7\uninstall.exe")"
            R"( & rmdir /s /q "C:\Temp\vantorin-uninstall-7")");
}

}  // namespace
}  // namespace vantorin::platform
