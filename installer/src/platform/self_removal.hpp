#pragma once
// A hidden command that deletes an executable and a folder a moment after the process that started
// it has ended.

#include "support/error.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace vantorin::platform {

// The command that cmd runs: about two seconds of pings to the local host, then the executable and
// the folder deleted quietly and by force.
std::string self_removal_script(std::string_view executable, std::string_view folder);

// Starts the hidden command that deletes `executable` and `folder` with all it holds, and returns at
// once. Windows runs the script above through "cmd /c"; cmd expands %NAME% even between double
// quotes, so a path holding "%" is refused and nothing is started. The POSIX stand-in hands both
// paths to "sh -c" as positional arguments.
Result<void> start_self_removal(const std::filesystem::path& executable,
                                const std::filesystem::path& folder);

}  // namespace vantorin::platform
