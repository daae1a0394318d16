#include "platform/os_error.hpp"

#include "support/text.hpp"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>

namespace vantorin::platform {

std::string os_error_message(int code) {
  char buffer[256];
  // GNU strerror_r returns the text, which may or may not live in `buffer`.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return std::string(trim_end(text));
}

Error os_error(int code) {
  const bool not_found = code == ENOENT || code == ENOTDIR;
  return make_error(fmt::format("{} (os error {})", os_error_message(code), code),
                    not_found ? ErrorKind::not_found : ErrorKind::other);
}

int last_os_error_code() { return errno; }

Error last_os_error() { return os_error(last_os_error_code()); }

}  // namespace vantorin::platform
