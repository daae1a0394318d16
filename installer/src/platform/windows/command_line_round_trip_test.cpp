/*
 * Checks that join_windows_command_line quotes words so that CommandLineToArgvW splits the joined
 * line back into exactly the same words.
 */
#include "platform/command_line.hpp"

#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

namespace vantorin::platform {
namespace {

std::vector<std::wstring> split_like_windows(const std::wstring& line) {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::wstring> args(argv, argv + count);
  LocalFree(argv);
  return args;
}

TEST(JoinWindowsCommandLine, RoundTripsThroughCommandLineToArgv) {
  // The cases cover an empty word, embedded quotes, backslashes before a closing quote, non-ASCII
  // text, a tab and a UNC path.
  const std::vector<std::wstring> args = {
      L"C:\\Program Files\\tool.exe", L"", L"two words", L"\"quoted\"", L"trailing\\",
      L"trailing space\\", L"back\\\\\"slashes", L"ação – 日本", L"a\tb", L"\\\\server\\share\\",
  };
  EXPECT_EQ(split_like_windows(join_windows_command_line(args)), args);
}

}  // namespace
}  // namespace vantorin::platform
