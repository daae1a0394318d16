/*
 * Checks join_windows_command_line against a table of arguments and the single line each should
 * join into.
 */
#include "platform/command_line.hpp"

#include <gtest/gtest.h>

namespace vantorin::platform {
namespace {

TEST(JoinWindowsCommandLine, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::vector<std::wstring> args;
    std::wstring line;
  };
  // A trailing backslash inside quotes is doubled, a plain argument keeps its backslashes as they
  // are, and an empty list gives an empty line.
  const Case cases[] = {
      {{L"plain", L"C:\\dir\\file.txt"}, L"plain C:\\dir\\file.txt"},
      {{L""}, L"\"\""},
      {{L"a b", L"tab\there"}, L"\"a b\" \"tab\there\""},
      {{L"say \"hi\""}, L"\"say \\\"hi\\\"\""},
      {{L"C:\\dir with space\\"}, L"\"C:\\dir with space\\\\\""},
      {{L"back\\\\\"quote"}, L"\"back\\\\\\\\\\\"quote\""},
      {{L"no\\\\space\\"}, L"no\\\\space\\"},
      {{L"ação ünï"}, L"\"ação ünï\""},
      {{}, L""},
  };
  for (const auto& c : cases) EXPECT_EQ(join_windows_command_line(c.args), c.line);
}

}  // namespace
}  // namespace vantorin::platform
