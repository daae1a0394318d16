#pragma once
// The folders of the Path as the registry holds it now, the machine's value first and then the
// user's, as a program started now would get it. A tool that an installer has just put on the
// Path is found there while this program's own PATH, inherited at its start, still lacks it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantorin::integration {

// HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment "Path", then HKCU\Environment
// "Path": each split at ";" (a stretch in double quotes may hold one), its %NAME% references
// expanded, and only the absolute entries kept. A value that is missing or cannot be read adds
// nothing.
std::vector<std::filesystem::path> registry_path_folders();

// Each %NAME% whose variable is set replaced by its value, as Windows expands a REG_EXPAND_SZ;
// a reference to an unset variable, or a lone "%", stays as it is.
std::string expand_environment_references(std::string_view text);

}  // namespace vantorin::integration
