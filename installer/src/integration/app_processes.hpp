#pragma once
// Finding and ending the running copies of the application before its files are replaced or
// deleted.

#include "platform/processes.hpp"

#include <chrono>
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

// Ends every process of `image_name`, and what they started, by force; the outcome is not looked at.
void kill_by_image(std::string_view image_name);

}  // namespace vantorin::integration
