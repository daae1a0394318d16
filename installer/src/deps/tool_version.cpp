/*
 * Reads a tool's version by running it with "--version" under the output and time limits, then
 * keeping the trimmed first line of its standard output. first_output_line does the text cut, and
 * tool_version adds the run and the rule for output cut short.
 */
#include "deps/tool_version.hpp"

#include "platform/child_process.hpp"
#include "support/text.hpp"

namespace vantorin::deps {

std::optional<std::string> first_output_line(std::string_view bytes) {
  // Text is made valid UTF-8 before cutting and trimming.
  const std::string text = sanitize_utf8(bytes);
  std::string_view line = text;
  if (const auto lf = line.find('\n'); lf != std::string_view::npos) {
    line = line.substr(0, lf);
    // A CR is dropped only before the first LF, so output ending without a LF is kept whole apart
    // from trimming.
    if (line.ends_with('\r')) line.remove_suffix(1);
  }
  line = trim(line);
  if (line.empty()) return std::nullopt;
  return std::string(line);
}

std::optional<std::string> tool_version(const std::filesystem::path& executable) {
  auto run = platform::run_captured(executable, {"--version"},
                                    {version_output_limit, version_output_limit, version_time_limit});
  if (!run) return std::nullopt;
  // Cut short, the output's first line counts only when it ended before the cut.
  if (run->too_large && run->out.find('\n') == std::string::npos) return std::nullopt;
  return first_output_line(run->out);
}

}  // namespace vantorin::deps
