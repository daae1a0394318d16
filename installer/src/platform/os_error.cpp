#include "platform/os_error.hpp"

#include <fmt/format.h>

namespace vantorin::platform {

// Errors of the standard library: the system's own codes read as the system's errors; the
// portable ones (errno values in the generic category) by their message.
Error os_error(const std::error_code& code) {
  if (code.category() == std::system_category()) return os_error(code.value());
  const bool not_found = code == std::errc::no_such_file_or_directory || code == std::errc::not_a_directory;
  return make_error(fmt::format("{} (os error {})", code.message(), code.value()),
                    not_found ? ErrorKind::not_found : ErrorKind::other);
}

}  // namespace vantorin::platform
