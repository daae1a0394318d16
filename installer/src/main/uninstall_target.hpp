#pragma once
// Which installation a removal works on, and whether it also deletes the user data.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace vantorin::main {

// True when an argument, the program name included, equals "--remove-data".
bool has_remove_data_flag(std::span<const std::string> arguments);

// The argument after the first "--origin" (unchanged); else the folder of the installation the
// uninstall entry records; else the executable's folder when a file vantorin.exe lies in it; else
// none.
std::optional<std::filesystem::path> resolve_uninstall_target(
    std::span<const std::string> arguments, const std::optional<std::filesystem::path>& executable);

// The same with the running executable.
std::optional<std::filesystem::path> resolve_uninstall_target(std::span<const std::string> arguments);

}  // namespace vantorin::main
