#pragma once
// The run mode from the command line and the executable's name.

#include "commands/run_mode.hpp"

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace vantorin::main {

// The commands hold the mode for the page (they are below main), so the type is theirs.
using commands::RunMode;

// Whether the file stem (the name without its last extension), lower-cased, is "uninstall".
bool stem_selects_uninstall(const std::filesystem::path& executable);

// Uninstall when an argument equals "--uninstall" or the executable's stem selects it; install
// otherwise, also when the executable's path is unknown.
RunMode run_mode(std::span<const std::string> arguments,
                 const std::optional<std::filesystem::path>& executable);

}  // namespace vantorin::main
