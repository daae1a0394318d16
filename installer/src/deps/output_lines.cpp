#include "deps/output_lines.hpp"

#include "support/text.hpp"

namespace vantorin::deps {
namespace {

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Decodes raw bytes and hands them on in pieces of at most max_piece_bytes (decoding can make
// malformed bytes three times longer). `line_end`: they end a line, so trailing white space goes.
void send_text(std::string_view bytes, bool line_end, const LineSink& sink) {
  const std::string decoded = sanitize_utf8(bytes);
  std::string_view text = decoded;
  if (line_end) text = trim_end(text);
  while (text.size() > max_piece_bytes) {
    const std::size_t cut = utf8_cut(text, max_piece_bytes);
    sink(std::string(text.substr(0, cut)));
    text.remove_prefix(cut);
  }
  if (line_end || !text.empty()) sink(std::string(text));
}

}  // namespace

std::size_t utf8_cut(std::string_view bytes, std::size_t limit) {
  if (bytes.size() <= limit) return bytes.size();
  std::size_t cut = limit;
  for (int back = 0; back < 3 && cut > 0 && is_continuation(bytes[cut]); ++back) --cut;
  return is_continuation(bytes[cut]) || cut == 0 ? limit : cut;
}

void feed_output(OutputLines& lines, std::string_view bytes, const LineSink& sink) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find_first_of("\r\n");
    if (end != std::string_view::npos) {
      // A CR or LF ends the piece; CR and LF are never part of a multi-byte sequence, so cutting
      // at them before decoding gives what decoding first would.
      if (lines.pending.empty()) {
        send_text(bytes.substr(0, end), true, sink);
      } else {
        lines.pending.append(bytes.substr(0, end));
        send_text(lines.pending, true, sink);
        lines.pending.clear();
      }
      bytes.remove_prefix(end + 1);
      continue;
    }
    lines.pending.append(bytes);
    bytes = {};
    // A long line: its head goes now, so that no more than one piece is ever held. The byte after
    // the cut must be there to tell whether the cut would split a character.
    while (lines.pending.size() > max_piece_bytes) {
      const std::size_t cut = utf8_cut(lines.pending, max_piece_bytes);
      send_text(std::string_view(lines.pending).substr(0, cut), false, sink);
      lines.pending.erase(0, cut);
    }
  }
}

void finish_output(OutputLines& lines, const LineSink& sink) {
  if (lines.pending.empty()) return;
  send_text(lines.pending, true, sink);
  lines.pending.clear();
}

}  // namespace vantorin::deps
