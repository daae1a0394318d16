#include "deps/output_lines.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vantorin::deps {
namespace {

std::vector<std::string> lines_of(std::string_view bytes, std::size_t chunk) {
  std::vector<std::string> lines;
  const LineSink sink = [&](std::string line) { lines.push_back(std::move(line)); };
  OutputLines state;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) feed_output(state, bytes.substr(at, chunk), sink);
  finish_output(state, sink);
  return lines;
}

TEST(OutputLines, SplitsDecodesAndTrims) {
  struct Case {
    std::string_view bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"one\ntwo\n", {"one", "two"}},
      {"no final LF", {"no final LF"}},
      {"a\r\nb\r\n", {"a", "", "b", ""}},  // the empty pieces are dropped by the runner
      {"10%\r20%\r30%\n", {"10%", "20%", "30%"}},
      {"  lead and trail \t \n", {"  lead and trail"}},
      {"\n   \n", {"", ""}},
      {"bad \xff\xfe end\n", {"bad \xEF\xBF\xBD\xEF\xBF\xBD end"}},
      {"nbsp\xC2\xA0\xE3\x80\x80\n", {"nbsp"}},  // Unicode white space is trimmed too
      {"ação \xE2\x9C\x93\n", {"ação \xE2\x9C\x93"}},
  };
  for (const auto& c : cases) {
    // Any split of the bytes into reads gives the same lines, also one that cuts a character.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{8192}}) {
      EXPECT_EQ(lines_of(c.bytes, chunk), c.lines) << c.bytes << " in chunks of " << chunk;
    }
  }
}

}  // namespace
}  // namespace vantorin::deps
