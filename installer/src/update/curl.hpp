#pragma once
// Running the system's curl hidden (standard input the null device), with both outputs captured.
// curl never outlives the setup program: closing the setup while it downloads ends it.

#include "platform/child_process.hpp"

#include <string>
#include <string_view>

namespace vantorin::update {

// curl found among the system's programs; an error of the not-found kind when there is none, or
// the system's error when it cannot be started.
Result<platform::CapturedOutput> run_curl(const std::vector<std::string>& arguments);

// curl as above, holding at most `limit` bytes of its standard output: with more, `too_large` is
// set and curl's output pipe is closed, which ends it (it cannot write any further). Standard error
// is kept up to 64 KiB. Memory stays bounded whatever the server sends.
struct BoundedOutput {
  platform::CapturedOutput captured;
  bool too_large = false;
};
Result<BoundedOutput> run_curl_bounded(const std::vector<std::string>& arguments, std::size_t limit);

// curl's own error line ("curl: (22) The requested URL returned error: 404") out of its standard
// error, without the progress meter and retry warnings around it; the whole text, trimmed, when it
// holds no such line. Malformed UTF-8 becomes U+FFFD.
std::string curl_error_line(std::string_view err);

}  // namespace vantorin::update
