#pragma once
// The path of one of the current user's shell folders.

#include "platform/known_folders.hpp"
#include "support/error.hpp"

#include <filesystem>

namespace vantorin::integration {

using platform::KnownFolder;

// Errors: "SHGetKnownFolderPath falhou" with the COM error as cause; "caminho de pasta inválido"
// for a path that is not valid UTF-16.
Result<std::filesystem::path> known_folder_path(KnownFolder folder);

// Whether the units hold an unpaired surrogate.
bool has_unpaired_surrogate(std::u16string_view units);

}  // namespace vantorin::integration
