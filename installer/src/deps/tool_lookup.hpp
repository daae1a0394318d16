#pragma once
// Finding the outside tools the application needs, the way a command prompt finds them: the
// absolute folders of PATH (platform::absolute_path_folders) with the extensions of PATHEXT.
// Nothing here changes anything or fails: a missing variable, an unreadable folder or a tool that
// is not there all come out as none.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorin::deps {

// The lower-case extensions tried after the bare name, built from PATHEXT (unset: ".com", ".exe",
// ".bat", ".cmd"), with ".cmd", ".ps1" and ".exe" appended when missing.
std::vector<std::string> path_extensions(std::optional<std::string_view> pathext);

// The first file named `name` or `name` + one of the extensions in the absolute folders of PATH.
// Empty and relative entries are passed over: what is found here is run, and such an entry would
// run whatever lies in the current folder.
std::optional<std::filesystem::path> find_in_path(std::string_view name);

// The same search in the folders of the Path as the registry holds it now
// (integration::registry_path_folders): what an installation has just put there.
std::optional<std::filesystem::path> find_in_registry_path(std::string_view name);

// winget on PATH, else its execution alias under %LOCALAPPDATA%\Microsoft\WindowsApps.
std::optional<std::filesystem::path> find_winget();

// The Claude Code tool: VANTORIN_CLAUDE_BIN when it names a file, then PATH, then the places its
// installers use below the home folder.
std::optional<std::filesystem::path> find_claude();

}  // namespace vantorin::deps
