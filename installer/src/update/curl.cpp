#include "update/curl.hpp"

#include "platform/os_error.hpp"
#include "platform/program_lookup.hpp"
#include "support/text.hpp"

namespace vantorin::update {

Result<platform::CapturedOutput> run_curl_bounded(const std::vector<std::string>& arguments, std::size_t limit,
                                                  platform::OutputSink out) {
  const auto curl = platform::find_system_program("curl");
  // Code 2 is "file not found" on Windows and ENOENT on POSIX alike.
  if (!curl) return fail(platform::os_error(2));
  return platform::run_captured(*curl, arguments, {limit, curl_error_limit, std::nullopt}, std::move(out));
}

std::string curl_error_line(std::string_view err) {
  const std::string text = sanitize_utf8(err);
  // The progress meter redraws itself with carriage returns: both end a line here.
  std::string_view last;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find_first_of("\r\n");
    const std::string_view line = trim(rest.substr(0, end));
    if (line.starts_with("curl: ")) last = line;
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return std::string(last.empty() ? trim(text) : last);
}

}  // namespace vantorin::update
