#pragma once
// The outside addresses the prerequisite installers reach, fixed when the program is built.

#include <string_view>

namespace vantorin::deps {

inline constexpr std::string_view git_release_api_url =
    "https://api.github.com/repos/git-for-windows/git/releases/latest";
inline constexpr std::string_view gh_release_api_url =
    "https://api.github.com/repos/cli/cli/releases/latest";
// Used when the release query gives no usable address.
inline constexpr std::string_view git_fixed_download_url =
    "https://github.com/git-for-windows/git/releases/latest/download/Git-2.50.0-64-bit.exe";
// The official install script; it publishes no signature or digest to check against.
inline constexpr std::string_view claude_install_script_url = "https://claude.ai/install.ps1";
inline constexpr std::string_view node_website_url = "https://nodejs.org";

}  // namespace vantorin::deps
