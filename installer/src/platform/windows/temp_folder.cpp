/*
 * Returns the user's temporary folder from GetTempPathW, growing the buffer until the whole path
 * fits.
 */
#include "platform/temp_folder.hpp"

#include "platform/os_error.hpp"

#include <string>
#include <windows.h>

namespace vantorin::platform {

Result<std::filesystem::path> temp_folder() {
  std::wstring buffer(MAX_PATH + 1, L'\0');
  for (;;) {
    const DWORD n = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0) return fail(last_os_error());
    // A return below the buffer size is the length written, without its NUL; otherwise it is the
    // size required.
    if (n < buffer.size()) {
      buffer.resize(n);
      return std::filesystem::path(buffer);
    }
    buffer.resize(n + 1);  // n is the size needed, terminating NUL included
  }
}

}  // namespace vantorin::platform
