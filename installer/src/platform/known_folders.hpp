#pragma once
// The current user's shell folders. Windows: SHGetKnownFolderPath. Linux stand-in: the folders
// below the profile (USERPROFILE, else HOME) where Windows lays them out.

#include "support/error.hpp"

#include <string>

namespace vantorin::platform {

enum class KnownFolder {
  desktop,           // FOLDERID_Desktop
  programs,          // FOLDERID_Programs: the Start Menu programs folder
  local_app_data,    // FOLDERID_LocalAppData
  roaming_app_data,  // FOLDERID_RoamingAppData
  documents,         // FOLDERID_Documents
  downloads,         // FOLDERID_Downloads
};

// The folder's path exactly as the system gives it, as UTF-16 (it may hold unpaired surrogates).
// A failure is the COM error of the lookup.
Result<std::u16string> known_folder_text(KnownFolder folder);

}  // namespace vantorin::platform
