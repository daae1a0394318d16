#pragma once
// How the prerequisite installers run their PowerShell scripts.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantorin::deps {

inline constexpr std::string_view powershell_program = "powershell";

// "-NoProfile", "-ExecutionPolicy", "Bypass", "-Command", then the script as one argument.
std::vector<std::string> powershell_args(std::string script);

// A text for the inside of a single-quoted PowerShell string. PowerShell ends such a string at any
// of ' U+2018 U+2019 U+201A U+201B, so each of the five is written twice (UTF-8 in, UTF-8 out).
std::string powershell_quoted(std::string_view text);

// The PowerShell script that downloads `url` to `file`, both inside single-quoted strings.
std::string download_script(std::string_view url, const std::filesystem::path& file);

}  // namespace vantorin::deps
