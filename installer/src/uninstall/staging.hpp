#pragma once
// Staging the uninstaller: a removal started from the installation folder runs from a copy in the
// temporary folder, so that it never runs from the folder it deletes.

#include "integration/app_folder.hpp"
#include "integration/app_processes.hpp"
#include "support/error.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantorin::uninstall {

inline constexpr std::string_view staging_folder_prefix = "vantorin-uninstall-";
inline constexpr std::string_view staged_file_name = integration::uninstaller_file_name;
inline constexpr std::string_view app_file_name = integration::app_executable_name;

// <temp>/vantorin-uninstall-<pid>
std::filesystem::path staging_folder(const std::filesystem::path& temp_folder, std::uint32_t pid);

// Creates a new staging folder: staging_folder(), or, when anything already has that name, the name
// followed by more digits drawn at random (the same form, "vantorin-uninstall-" and digits). An
// entry that was there before is never used, entered or deleted.
Result<std::filesystem::path> create_staging_folder(const std::filesystem::path& temp_folder, std::uint32_t pid);

// "--uninstall", "--origin", the installation folder, then "--silent" and "--remove-data" when the
// current arguments hold them; nothing else is passed on.
std::vector<std::string> staged_arguments(const std::filesystem::path& install_folder,
                                          std::span<const std::string> arguments);

// When `executable` lies beside a file vantorin.exe, copies it as uninstall.exe into a new staging
// folder (create_staging_folder) and starts the copy. Gives the exit code this process ends with once
// the copy started, or none (the removal then runs in place): 0 at once; in a silent run ("--silent"
// among the arguments) the copy's own exit code, after waiting for it, so that the caller of a
// quiet uninstall learns when and how the removal ended.
std::optional<int> relaunch_uninstaller(const std::filesystem::path& executable,
                                        const std::filesystem::path& temp_folder, std::uint32_t pid,
                                        std::span<const std::string> arguments);

// The same for the running executable, this process's id and the user's temporary folder.
std::optional<int> relaunch_uninstaller_from_temp(std::span<const std::string> arguments);

}  // namespace vantorin::uninstall
