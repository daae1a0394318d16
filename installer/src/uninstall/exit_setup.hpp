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

// A removal in place, whose own program lies in the folder it removed, leaves that folder to be
// deleted with the program once the process has ended.
void remove_at_exit(std::filesystem::path folder);

// Schedules what has to go once the process has ended: a staged copy's own staging folder, and the
// folder left by remove_at_exit. Failures are ignored. Every way out of a removal calls it: the
// exit path below, and the end of the window after a close request.
void schedule_removal_at_exit();

// schedule_removal_at_exit, then the end of the process with `exit_code` (a test hook of
// exit_process may return instead).
void exit_setup(int exit_code = 0);

}  // namespace vantorin::uninstall
