#pragma once
// Which installation a removal works on, and whether it also deletes the user data.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace vantorin::main {

// True when an argument, the program name included, equals "--remove-data".
bool has_remove_data_flag(std::span<const std::string> arguments);

// The argument after the first "--origin" (unchanged); else the folder the uninstall entry records
// (also when it no longer exists: the removal then deregisters it); else the executable's folder
// when it holds the app (integration::holds_app_files: vantorin.exe or its leftovers, never an
// uninstall.exe alone, which any program may have; a removal that stopped after vantorin.exe keeps
// the entry instead); else none.
std::optional<std::filesystem::path> resolve_uninstall_target(
    std::span<const std::string> arguments, const std::optional<std::filesystem::path>& executable);

// The same with the running executable.
std::optional<std::filesystem::path> resolve_uninstall_target(std::span<const std::string> arguments);

}  // namespace vantorin::main
