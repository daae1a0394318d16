#pragma once
// Finding and ending the running copies of the application before its files are replaced or
// deleted.

#include "platform/processes.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace vantorin::integration {

inline constexpr std::string_view app_executable_name = "vantorin.exe";

// Whether `image` (a process's full image path) is a vantorin.exe that lies in `folder` or below it,
// compared by whole folder names without regard to case ("C:\Apps\X2\vantorin.exe" does not lie in
// "C:\Apps\X"). An empty folder holds nothing.
bool is_app_image(const std::filesystem::path& image, const std::filesystem::path& folder);

// Whether the process of that id, as it is now, runs the application from `folder`.
bool runs_app_from(platform::ProcessId pid, const std::filesystem::path& folder);

// The ids, in snapshot order, of the processes that run the application from `folder`. Processes
// that cannot be opened are passed over; an unreadable process list gives no ids.
std::vector<platform::ProcessId> find_app_processes(const std::filesystem::path& folder);

// Asks each process to close, waits until all of them have ended or `grace` has passed, then ends
// the process tree of each one still running by force. Before each
// request the id is checked again: an id that no longer runs the application from `folder` (the
// process ended and the id went to another one) is left alone. Nothing is reported; an empty list
// returns at once.
void kill_processes(std::span<const platform::ProcessId> pids, const std::filesystem::path& folder,
                    std::chrono::steady_clock::duration grace);

// A process of the image name that is not the app's: its image lies elsewhere (`image`), or cannot
// be read (`image` empty).
struct ForeignProcess {
  platform::ProcessId pid = 0;
  std::filesystem::path image;
};

// Ends by force, with what they started, the processes of `image_name` (without regard to case)
// whose image lies in one of `folders` or below it, judged as is_in_install_folder judges (any
// spelling of the folder counts). A process of that name elsewhere, or whose image cannot be read,
// is left running and listed in the answer; one that ended in the meantime is neither.
std::vector<ForeignProcess> kill_by_image(std::string_view image_name,
                                          std::span<const std::filesystem::path> folders);

}  // namespace vantorin::integration
