#pragma once
// Finding a system program by its bare name ("powershell", "curl", "taskkill", "cmd", "ping").
//
// Windows: the system folder, then the Windows folder, then the absolute folders of PATH; ".exe" is
// added when the name has no extension. Linux: the system binary folders, then the absolute folders
// of PATH. The setup program's own folder and the current folder are never searched: the program is
// usually started from a download folder, where a planted "powershell.exe" would otherwise run.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorin::platform {

// A path list such as PATH split by the platform's rule, the one rule of every lookup. Windows: ";"
// separates entries and a stretch between double quotes may hold ";" (the quotes are dropped).
// POSIX: ":" separates entries. Empty entries are kept.
std::vector<std::string> split_windows_path_list(std::string_view list);
std::vector<std::string> split_posix_path_list(std::string_view list);
std::vector<std::string> split_path_list(std::string_view list);

// The absolute entries of PATH, in order (none when PATH is not set); empty and relative entries
// would resolve against the current folder and are skipped.
std::vector<std::filesystem::path> absolute_path_folders();

std::optional<std::filesystem::path> find_system_program(std::string_view name);

// The folders searched before PATH: the system and Windows folders, or the system binary folders.
std::vector<std::filesystem::path> system_program_folders();
// The file name looked for: `name`, with ".exe" added on Windows when it has no extension.
std::filesystem::path system_program_file_name(std::string_view name);
// Whether `path` is a file that can be started.
bool is_program_file(const std::filesystem::path& path);

// For tests: search exactly these folders, in this order, in place of the system folders and PATH.
void override_system_program_dirs(std::vector<std::filesystem::path> folders);
// Back to the real folders.
void clear_system_program_dirs_override();

}  // namespace vantorin::platform
