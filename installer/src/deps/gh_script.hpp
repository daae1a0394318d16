#pragma once

#include <string>
#include <string_view>

namespace vantorin::deps {

// The PowerShell script that fetches the newest GitHub CLI release archive for 64-bit Windows and
// unpacks it into `destination` (its text form), gh.exe ending up in its "bin" folder.
std::string gh_install_script(std::string_view destination);

}  // namespace vantorin::deps
