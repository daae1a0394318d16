#pragma once
// The exit path of the setup program where no window has to be torn down first: the silent
// removal, `finish` in a removal, and the delayed exit asked to clean up.

#include <filesystem>
#include <optional>

namespace vantorin::uninstall {

// The staging folder that a staged copy at `executable` runs from, for its removal at exit: the
// executable's folder when it is a direct child of `temp_folder` named "vantorin-uninstall-" and
// digits; otherwise none, so that nothing but a staging folder is ever deleted (a setup program run
// from the temporary folder itself, or from any other folder in it, leaves it all in place).
std::optional<std::filesystem::path> staged_copy_folder(const std::filesystem::path& executable,
                                                        const std::filesystem::path& temp_folder);

// When the running executable is a staged copy, schedules the removal of its staging folder
// (failure ignored); then ends the process with `exit_code` (a test hook of exit_process may
// return instead).
void exit_setup(int exit_code = 0);

}  // namespace vantorin::uninstall
