/*
 * Turns Windows error codes into Error values that carry the system's message text and the numeric
 * code. Missing files, paths, drives and network names are classed as not_found.
 */
#include "platform/os_error.hpp"

#include "support/text.hpp"

#include <fmt/format.h>
#include <windows.h>

namespace vantorin::platform {

std::string os_error_message(int code) {
  wchar_t* buffer = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                      FORMAT_MESSAGE_IGNORE_INSERTS;
  // The system allocates the buffer, so the address of the pointer is passed in its place, as
  // FORMAT_MESSAGE_ALLOCATE_BUFFER requires.
  const DWORD n = FormatMessageW(flags, nullptr, static_cast<DWORD>(code), 0,
                                 reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (n > 0 && buffer) {
    text = utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), n));
  }
  if (buffer) LocalFree(buffer);
  // Trailing line breaks of the system text are trimmed. An unknown code gives empty text, and the
  // Error then shows only the code.
  return std::string(trim_end(text));
}

Error os_error(int code) {
  const bool not_found = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
                         code == ERROR_INVALID_DRIVE || code == ERROR_BAD_NETPATH ||
                         code == ERROR_BAD_NET_NAME;
  return make_error(fmt::format("{} (os error {})", os_error_message(code), code),
                    not_found ? ErrorKind::not_found : ErrorKind::other);
}

int last_os_error_code() { return static_cast<int>(GetLastError()); }

Error last_os_error() { return os_error(last_os_error_code()); }

}  // namespace vantorin::platform
