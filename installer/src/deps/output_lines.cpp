#include "deps/output_lines.hpp"

#include "support/text.hpp"

namespace vantorin::deps {

void split_output_line(std::string_view bytes, const LineSink& sink) {
  const std::string text = sanitize_utf8(bytes);
  std::size_t start = 0;
  for (;;) {
    const std::size_t cr = text.find('\r', start);
    const std::string_view piece =
        std::string_view(text).substr(start, cr == std::string::npos ? std::string::npos : cr - start);
    sink(std::string(trim_end(piece)));
    if (cr == std::string::npos) return;
    start = cr + 1;
  }
}

void feed_output(OutputLines& lines, std::string_view bytes, const LineSink& sink) {
  std::size_t start = 0;
  for (std::size_t lf; (lf = bytes.find('\n', start)) != std::string_view::npos; start = lf + 1) {
    if (lines.pending.empty()) {
      split_output_line(bytes.substr(start, lf - start), sink);
    } else {
      lines.pending.append(bytes.substr(start, lf - start));
      split_output_line(lines.pending, sink);
      lines.pending.clear();
    }
  }
  lines.pending.append(bytes.substr(start));
}

void finish_output(OutputLines& lines, const LineSink& sink) {
  if (lines.pending.empty()) return;
  split_output_line(lines.pending, sink);
  lines.pending.clear();
}

}  // namespace vantorin::deps
