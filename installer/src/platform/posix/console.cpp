/*
 * Console output on POSIX: stdio needs no binary mode, each write is flushed at once, and colour
 * is always by escape sequences.
 */
#include "platform/console.hpp"

#include <cstdio>

namespace vantorin::platform {
void use_binary_stdio() {}
void write_stdout(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}
ConsoleColour console_colour() { return ConsoleColour::escape_sequences; }
}  // namespace vantorin::platform
