#include "deps/output_lines.hpp"

#include "support/text.hpp"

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

bool valid_utf8(const std::string& text) { return sanitize_utf8(text) == text; }

// A line longer than 64 KiB comes as pieces of at most 64 KiB, each valid UTF-8 and cut at a
// character boundary, which together are the line; only the last one loses its trailing blanks.
// Bytes that are no UTF-8 (each becomes a 3-byte U+FFFD) are cut the same way once decoded.
TEST(OutputLines, LongLinesComeInPiecesCutAtCharacterBoundaries) {
  constexpr std::size_t piece = max_piece_bytes;
  struct Case {
    std::string name;
    std::string line;      // the bytes before the LF
    std::string expected;  // what the pieces make together
  };
  std::string accents;
  while (accents.size() < 3 * piece + 7) accents += "a\xC3\xA7\xE2\x9C\x93\xF0\x9F\x98\x80";
  const Case cases[] = {
      {"ASCII", std::string(3 * piece + 5, 'x'), std::string(3 * piece + 5, 'x')},
      {"multi-byte characters across every cut", accents, accents},
      {"malformed bytes", std::string(piece, '\xff'), [] {
         std::string replaced;
         for (std::size_t n = 0; n < piece; ++n) replaced += "\xEF\xBF\xBD";
         return replaced;
       }()},
      {"trailing blanks of the line", std::string(piece + 10, 'y') + "   \t", std::string(piece + 10, 'y')},
  };
  for (const auto& c : cases) {
    for (const std::size_t chunk : {std::size_t{4096}, std::size_t{65536}, std::size_t{1} << 20}) {
      const auto pieces = lines_of(c.line + "\nnext\n", chunk);
      ASSERT_GE(pieces.size(), 3u) << c.name;
      EXPECT_EQ(pieces.back(), "next") << c.name;
      std::string joined;
      for (std::size_t n = 0; n + 1 < pieces.size(); ++n) {
        EXPECT_LE(pieces[n].size(), piece) << c.name << " piece " << n;
        EXPECT_TRUE(valid_utf8(pieces[n])) << c.name << " piece " << n;
        joined += pieces[n];
      }
      EXPECT_EQ(joined, c.expected) << c.name << " in reads of " << chunk;
    }
  }
}

// What waits for the rest of a line stays below one piece, however long the line grows.
TEST(OutputLines, HoldsLessThanOnePieceOfAnUnendedLine) {
  OutputLines state;
  std::size_t sent = 0;
  const LineSink sink = [&](std::string line) { sent += line.size(); };
  const std::string block(100000, 'z');
  for (int n = 0; n < 50; ++n) {
    feed_output(state, block, sink);
    ASSERT_LE(state.pending.size(), max_piece_bytes);
  }
  finish_output(state, sink);
  EXPECT_EQ(sent, 50u * block.size());
}

}  // namespace
}  // namespace vantorin::deps
