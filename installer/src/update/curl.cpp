#include "update/curl.hpp"

#include "platform/os_error.hpp"
#include "platform/program_lookup.hpp"
#include "support/text.hpp"

#include <algorithm>
#include <thread>

namespace vantorin::update {

Result<platform::CapturedOutput> run_curl(const std::vector<std::string>& arguments) {
  const auto curl = platform::find_system_program("curl");
  // Code 2 is "file not found" on Windows and ENOENT on POSIX alike.
  if (!curl) return fail(platform::os_error(2));
  return platform::run_captured(*curl, arguments);
}

namespace {

constexpr std::size_t error_limit = 64 * 1024;

// Reads the pipe into `into` up to `limit` bytes; gives false when more came (the rest unread).
// `discard_rest` reads on to the end instead, keeping nothing more.
bool read_up_to(platform::PipeReader& pipe, std::string& into, std::size_t limit, bool discard_rest) {
  char buffer[64 * 1024];
  for (;;) {
    const auto n = platform::read_pipe(pipe, buffer);
    if (!n || *n == 0) return true;
    const std::size_t room = limit - into.size();
    into.append(buffer, std::min(*n, room));
    if (*n > room && !discard_rest) return false;
  }
}

}  // namespace

Result<BoundedOutput> run_curl_bounded(const std::vector<std::string>& arguments, std::size_t limit) {
  const auto curl = platform::find_system_program("curl");
  if (!curl) return fail(platform::os_error(2));
  auto child = platform::start_piped_child(*curl, arguments);
  if (!child) return fail(std::move(child).error());
  BoundedOutput bounded;
  // Both pipes are read at once, so that a child filling one of them never blocks.
  std::thread err_reader([&] { read_up_to(child->err, bounded.captured.err, error_limit, true); });
  {
    platform::PipeReader out = std::move(child->out);
    bounded.too_large = !read_up_to(out, bounded.captured.out, limit, false);
  }  // closed here: curl's next write fails and it ends
  err_reader.join();
  auto code = platform::wait_for_exit(child->process);
  if (!code) return fail(std::move(code).error());
  bounded.captured.exit_code = *code;
  return bounded;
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
