#pragma once
// Which folders are the app's own. A folder is checked before the setup program installs into it,
// and again before a removal ends, deletes or deregisters anything for it: a removal deletes the
// folder with everything in it, so it must hold the app and nothing that belongs to the user.

#include "platform/folder_handle.hpp"
#include "support/error.hpp"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantorin::integration {

inline constexpr std::string_view uninstaller_file_name = "uninstall.exe";

// The app's own files, in the order a removal deletes them (after everything else): the ".new" and
// ".old" leftovers of vantorin.exe from an interrupted payload step, vantorin.exe, uninstall.exe.
const std::array<std::string, 4>& app_files_in_deletion_order();

// Whether the folder holds vantorin.exe or its ".new"/".old" leftovers as a regular file (a link of
// that name, or a folder, does not count): what makes a folder an installation of the app. An
// uninstall.exe does not: many programs have one.
bool holds_app_files(const std::filesystem::path& folder);

// Whether the folder holds vantorin.exe itself as a regular file: an installed uninstaller beside it.
bool holds_app_executable(const std::filesystem::path& folder);

// Whether a folder already taken for the app's (by holds_app_files or by its uninstall entry) still
// holds any of app_files_in_deletion_order as a regular file, uninstall.exe included: what a removal
// that stopped after deleting vantorin.exe left.
bool holds_app_files_or_uninstaller(const std::filesystem::path& folder);

// Whether the app's own uninstall entry names the folder (its "InstallLocation").
bool is_recorded_install_folder(const std::filesystem::path& folder);

// The current user's own folders: the profile (USERPROFILE and HOME), the two application data
// folders (LOCALAPPDATA, APPDATA and the known folders), the desktop, documents, downloads, the Start
// Menu programs and the temporary folder, as far as they can be had.
std::vector<std::filesystem::path> user_folders();

// Whether `folder` is one of `user_folders` or holds one of them (a root, the folder of all
// profiles). Judged by what the path opens, not by its spelling: both sides made full as the system
// makes them (so a trailing dot or blank, an 8.3 name, "/" for "\\" do not hide a folder), compared
// name by name without regard to case, and, where both exist, by their identity (so a link or a
// bind mount does not either).
bool is_user_folder(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& user_folders);

// Why the text the page sent cannot be an installation folder, or success. The folder must be a
// complete path (a drive's or a share's, not a "\\?\" or "\\.\" form) without blanks around it,
// without ";", "%", NUL, "." or ".." names, ":" after the drive (a stream name), names that end in a
// dot or a blank, or device names (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension); it must
// not be one of the user's own folders, nor a link; when a folder of that name exists it must be
// empty, hold the app (holds_app_files) or be the folder the app's uninstall entry names. The
// error's message is the refusal text the page shows.
Result<void> check_install_folder(std::string_view text);

// Whether the installation folder, as the payload step opened it (platform::open_folder: a link in
// its place is refused there), is still one that check_install_folder accepted: not one of the
// user's own folders nor a folder above them, by the handle's identity, and empty, holding the app
// or named by the app's uninstall entry, by what the handle lists. The error's message says that the
// folder changed, and nothing may be written into it.
Result<void> check_opened_install_folder(const std::filesystem::path& folder, const platform::OpenFolder& opened);

// The installation folder for the payload step: created with every missing parent, opened once
// without following a link, and checked through that handle (check_opened_install_folder). A link
// in its place is refused as a folder that changed.
Result<platform::OpenFolder> open_install_folder(const std::filesystem::path& folder);

// The folder a removal may work on: `dir` made full (platform::full_path), when it is a complete
// path, not one of the user's own folders, not a link, and an existing folder that holds the app
// (holds_app_files), or the folder the app's uninstall entry names (also when its programs are gone
// or it no longer exists). Otherwise the error says why, and nothing may be touched.
Result<std::filesystem::path> removable_install_folder(const std::filesystem::path& dir);

}  // namespace vantorin::integration
