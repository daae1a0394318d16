#pragma once
// Removal of the running setup executable and its folder once the process has ended. What this
// adds to platform::start_self_removal: the folder must be a plain folder (the command deletes it
// whole, never through a link to somewhere else), the executable is the running one, and a
// failure says that the self-removal was being scheduled.

#include "support/error.hpp"

#include <filesystem>

namespace vantorin::integration {

// Starts a hidden command that deletes the running executable and `folder` with all it holds a
// moment later, and returns at once; the caller is expected to end (see platform/self_removal.hpp
// for how each system runs it, and which paths Windows refuses).
Result<void> schedule_self_removal(const std::filesystem::path& folder);

}  // namespace vantorin::integration
