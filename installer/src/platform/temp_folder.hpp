#pragma once
// The current user's temporary folder. Windows: GetTempPathW. Linux stand-in: TMPDIR when it is set
// and not empty, else "/tmp".

#include "support/error.hpp"

#include <filesystem>

namespace vantorin::platform {

Result<std::filesystem::path> temp_folder();

}  // namespace vantorin::platform
