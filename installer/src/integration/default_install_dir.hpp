#pragma once
// The installation folder proposed when no installation exists yet.

#include <filesystem>

namespace vantorin::integration {

// LOCALAPPDATA (else "C:\Users\Default\AppData\Local"), then "Programs", then "Vantorin". Nothing is
// looked up on disk or created.
std::filesystem::path default_install_dir();

}  // namespace vantorin::integration
