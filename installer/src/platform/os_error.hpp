#pragma once
// Operating-system errors as error values: "<system message> (os error N)".

#include "support/error.hpp"

#include <system_error>

namespace vantorin::platform {

// The system's message text for `code`, trailing white space removed.
std::string os_error_message(int code);
// "<message> (os error N)", with the not-found kind for the codes that mean "no such file".
Error os_error(int code);
// The calling thread's last error (GetLastError on Windows, errno elsewhere).
Error last_os_error();
int last_os_error_code();
// An error of the standard library (file system, threads) read the same way.
Error os_error(const std::error_code& code);

}  // namespace vantorin::platform
