#pragma once
// Turning a child's output bytes into log lines: one line per LF, each decoded as UTF-8 (U+FFFD for
// malformed bytes), split again at every bare CR, with trailing white space removed.

#include <functional>
#include <string>
#include <string_view>

namespace vantorin::deps {

struct OutputLines {
  std::string pending;  // bytes after the last LF
};

using LineSink = std::function<void(std::string)>;

// Hands every completed line of `bytes` to `sink`; the rest waits for more bytes.
void feed_output(OutputLines& lines, std::string_view bytes, const LineSink& sink);
// The end of the stream: what is left, if anything, is the last line.
void finish_output(OutputLines& lines, const LineSink& sink);

// The pieces of one line (without its LF): decoded, split at CR, trailing white space removed.
void split_output_line(std::string_view bytes, const LineSink& sink);

}  // namespace vantorin::deps
