/*
 * Puts stdin and stdout in binary mode so the C runtime leaves line endings untouched, and flushes
 * each write at once.
 */
#include "platform/console.hpp"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace vantorin::platform {
void use_binary_stdio() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}
void write_stdout(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}
ConsoleColour console_colour() { return ConsoleColour::console_attributes; }
}  // namespace vantorin::platform
