#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantorin::deps {

// The first line of what the tool writes on standard output for "--version", trimmed; none when
// it cannot be started or that line is blank. Waits for the tool to end.
std::optional<std::string> tool_version(const std::filesystem::path& executable);

// The first line of an output: up to the first LF, without a CR right before it; decoded as
// UTF-8 and trimmed. Blank gives none.
std::optional<std::string> first_output_line(std::string_view bytes);

}  // namespace vantorin::deps
