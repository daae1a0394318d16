#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantorin::deps {

// How long a tool may take to answer "--version" before it is ended and counts as found without a
// version: a tool that hangs must not hold the setup plan.
inline constexpr std::chrono::seconds version_time_limit{10};
// How much of each output a version query keeps: a tool that writes more is ended, and its version
// is the first line only when that line ended within it.
inline constexpr std::size_t version_output_limit = 4 * 1024;

// The first line of what the tool writes on standard output for "--version", trimmed; none when
// it cannot be started, does not answer within version_time_limit, or that line is blank or does
// not end within version_output_limit. Waits for the tool to end.
std::optional<std::string> tool_version(const std::filesystem::path& executable);

// The first line of an output: up to the first LF, without a CR right before it; decoded as
// UTF-8 and trimmed. Blank gives none.
std::optional<std::string> first_output_line(std::string_view bytes);

}  // namespace vantorin::deps
