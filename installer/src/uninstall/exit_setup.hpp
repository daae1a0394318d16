#pragma once
// The exit path of the setup program where no window has to be torn down first: the silent
// removal, `finish` in a removal, and the delayed exit asked to clean up.

#include <filesystem>

namespace vantorin::uninstall {

// Whether `file` lies below `folder`, compared folder name by folder name (a whole name must match,
// not a prefix of one). Trailing separators of `folder` do not count.
bool lies_inside(const std::filesystem::path& file, const std::filesystem::path& folder);

// When the running executable lies inside the temporary folder (a staged copy), schedules the
// removal of its folder (failure ignored); then ends the process with code 0.
void exit_setup();

}  // namespace vantorin::uninstall
