#pragma once
// Running the system's curl hidden (standard input the null device), with both outputs captured
// within limits. curl never outlives the setup program: closing the setup while it downloads ends
// it.

#include "platform/child_process.hpp"

#include <string>
#include <string_view>

namespace vantorin::update {

// How much of curl's standard error is kept: its error line and a few retry warnings.
inline constexpr std::size_t curl_error_limit = 64 * 1024;

// curl found among the system's programs, its standard output kept up to `limit` bytes (or handed
// to `out`, when given, up to that many): with more, `too_large` is set and curl is ended, so memory
// stays bounded whatever the server sends. An error of the not-found kind when there is no curl,
// or the system's error when it cannot be started.
Result<platform::CapturedOutput> run_curl_bounded(const std::vector<std::string>& arguments, std::size_t limit,
                                                  platform::OutputSink out = nullptr);

// curl's own error line ("curl: (22) The requested URL returned error: 404") out of its standard
// error, without the progress meter and retry warnings around it; the whole text, trimmed, when it
// holds no such line. Malformed UTF-8 becomes U+FFFD.
std::string curl_error_line(std::string_view err);

}  // namespace vantorin::update
