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

// The ids, in snapshot order, of the processes whose executable file name is vantorin.exe and whose
// full image path begins with `folder` (both compared as lower-cased text, so "C:\Apps\X" also
// matches "C:\Apps\X2"). Processes that cannot be opened are passed over; an unreadable process
// list gives no ids.
std::vector<platform::ProcessId> find_app_processes(const std::filesystem::path& folder);

// Asks each process to close, sleeps for `grace`, then ends each process tree by force. Nothing is
// reported; an empty list returns at once.
void kill_processes(std::span<const platform::ProcessId> pids,
                    std::chrono::steady_clock::duration grace);

// Ends every process of `image_name`, and what they started, by force; the outcome is not looked at.
void kill_by_image(std::string_view image_name);

}  // namespace vantorin::integration
