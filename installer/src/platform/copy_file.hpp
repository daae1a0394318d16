#pragma once
// Copying a file over another one: an existing destination is replaced. (The mingw runtime's
// std::filesystem::copy_file refuses to replace, whatever its options say.)

#include "support/error.hpp"

#include <filesystem>

namespace vantorin::platform {
Result<void> copy_file_replacing(const std::filesystem::path& from, const std::filesystem::path& to);
}  // namespace vantorin::platform
