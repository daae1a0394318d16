#pragma once
// Turning a child's output bytes into log lines: one line per LF, each decoded as UTF-8 (U+FFFD for
// malformed bytes), split again at every bare CR, with trailing white space removed. A line longer
// than `max_piece_bytes` goes out as several pieces of at most that size, in order, each cut at a
// character boundary; only the last piece of a line has its trailing white space removed. So what
// is held stays below one piece, whatever the child prints.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vantorin::deps {

inline constexpr std::size_t max_piece_bytes = 64 * 1024;

struct OutputLines {
  std::string pending;  // bytes after the last LF or CR, at most max_piece_bytes
};

using LineSink = std::function<void(std::string)>;

// Hands every completed line (or piece of a long one) of `bytes` to `sink`; the rest waits for
// more bytes.
void feed_output(OutputLines& lines, std::string_view bytes, const LineSink& sink);
// The end of the stream: what is left, if anything, is the last line.
void finish_output(OutputLines& lines, const LineSink& sink);

// Where to cut `bytes` so that the head holds at most `limit` bytes and no UTF-8 sequence is split:
// `limit` itself, or up to three bytes before it. Bytes that are no valid sequence are cut anywhere.
std::size_t utf8_cut(std::string_view bytes, std::size_t limit);

}  // namespace vantorin::deps
