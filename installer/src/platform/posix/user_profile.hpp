#pragma once
// The stand-in's user profile folder: USERPROFILE, else HOME.

#include "support/error.hpp"

#include <filesystem>

namespace vantorin::platform {
Result<std::filesystem::path> user_profile_folder();
}  // namespace vantorin::platform
