#pragma once
// Removal of the running setup executable and its folder once the process has ended.

#include "support/error.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace vantorin::integration {

// The command that cmd runs: about two seconds of pings to the local host, then the executable and
// the folder deleted quietly and by force.
std::string self_removal_script(std::string_view executable, std::string_view folder);

// Starts a hidden command that deletes the running executable and `folder` with all it holds a
// moment later, and returns at once; the caller is expected to end. Windows runs the script above
// through "cmd /c"; cmd expands %NAME% even between double quotes, so a path holding "%" is refused
// and nothing is started. The POSIX stand-in hands both paths to "sh -c" as positional arguments.
Result<void> schedule_self_removal(const std::filesystem::path& folder);

}  // namespace vantorin::integration
