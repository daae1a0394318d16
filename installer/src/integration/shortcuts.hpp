#pragma once
// The shortcut "Vantorin.lnk" to the installed executable: always in the Start Menu programs
// folder, on the Desktop when the user asks for it.

#include "support/error.hpp"

#include <filesystem>
#include <string_view>

namespace vantorin::integration {

inline constexpr std::string_view shortcut_file_name = "Vantorin.lnk";
inline constexpr std::string_view shortcut_description = "Vantorin — squad de agentes de código";

// Writes (or replaces) one shortcut: target and icon (index 0) the executable, the given working
// folder, the fixed description. An error's outermost message names the failing shell-link call.
Result<> create_shortcut(const std::filesystem::path& shortcut, const std::filesystem::path& target,
                         const std::filesystem::path& working_folder);

// The Start Menu shortcut, then the Desktop one when wanted; the first error ends it (a Start Menu
// shortcut already written stays).
Result<> create_shortcuts(const std::filesystem::path& executable, bool desktop_shortcut);

// Deletes the Start Menu and Desktop shortcuts that exist, read-only ones too; a folder that cannot
// be looked up is left out. A deletion that fails gives the error "removendo <shortcut>" (the first
// one), and does not keep the other shortcut from going.
Result<> delete_shortcuts();

// The same for the shortcuts whose target lies in `install_dir`: a removal leaves the shortcuts of
// an installation in another folder (the current one, after the app moved) alone, and so one that
// cannot be read as a shortcut.
Result<> delete_shortcuts_to(const std::filesystem::path& install_dir);

}  // namespace vantorin::integration
