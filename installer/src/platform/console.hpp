#pragma once
#include <string_view>

namespace vantorin::platform {
// Standard input and output carry bytes unchanged (no newline or code-page translation).
void use_binary_stdio();
// Writes bytes to standard output and flushes them.
void write_stdout(std::string_view bytes);

// How this system colours console text: with escape sequences inside the text (POSIX), which any
// stream carries, or with attributes of a console (Windows), which a pipe or a file does not have.
enum class ConsoleColour { escape_sequences, console_attributes };
ConsoleColour console_colour();
}  // namespace vantorin::platform
