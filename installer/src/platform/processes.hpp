#pragma once
// Processes of the current session: a snapshot, a process's full image path, and ending processes.
// Windows ends processes through the system's taskkill; the POSIX stand-in sends signals.

#include "support/error.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantorin::platform {

using ProcessId = std::uint32_t;

struct ProcessEntry {
  ProcessId pid = 0;
  ProcessId parent = 0;
  // The executable's file name ("vantorin.exe"), as text.
  std::string image_name;
};

// Every process the system lists, in its order.
Result<std::vector<ProcessEntry>> process_snapshot();

// The full path of the process's executable; fails for a process that cannot be opened.
Result<std::filesystem::path> process_image_path(ProcessId pid);

// The running program's own executable.
Result<std::filesystem::path> current_executable();

// The running program's own process id.
ProcessId current_process_id();

// Asks the process to close ("taskkill /PID n"; SIGTERM). Waits for the request to be handed over;
// the outcome is not reported.
void request_process_end(ProcessId pid);
// Ends the process and every process it started, by force ("taskkill /F /T /PID n"; SIGKILL).
void force_end_process_tree(ProcessId pid);

}  // namespace vantorin::platform
