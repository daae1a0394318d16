#pragma once
#include <string_view>

namespace vantorin::platform {
// Standard input and output carry bytes unchanged (no newline or code-page translation).
void use_binary_stdio();
// Writes bytes to standard output and flushes them.
void write_stdout(std::string_view bytes);
}  // namespace vantorin::platform
