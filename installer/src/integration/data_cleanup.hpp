#pragma once
// Deleting the user data folder at the user's next sign-in: the RunOnce value
// HKCU\Software\Microsoft\Windows\CurrentVersion\RunOnce\VantorinDataCleanup.

#include "support/error.hpp"

#include <filesystem>
#include <string>

namespace vantorin::integration {

inline constexpr std::string_view run_once_key_path = R"(Software\Microsoft\Windows\CurrentVersion\RunOnce)";
inline constexpr std::string_view data_cleanup_value = "VantorinDataCleanup";

// The command: cmd /c rmdir /s /q "<folder>". Refused for a folder whose text cmd would rewrite
// even between quotes: a "%" (variable expansion) or a double quote (the end of the quoted path).
Result<std::string> data_cleanup_command(const std::filesystem::path& folder);

// Writes (or replaces) the RunOnce value. Errors "abrindo RunOnce", "gravando RunOnce", or the
// refusal of data_cleanup_command (nothing is written then).
Result<> schedule_data_cleanup(const std::filesystem::path& folder);

// Deletes a pending clean-up (that one value only, no other of the key): an installation calls it
// before it writes anything into the data folder, so that a clean-up left by an earlier removal
// never deletes the new installation's data. No key or no value is success.
Result<> cancel_data_cleanup();

}  // namespace vantorin::integration
