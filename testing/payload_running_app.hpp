#pragma once
// Starts a program that keeps running (the stand-in application with "--wait") and ends it, for
// tests that replace an executable while it runs.

#include <cstdint>
#include <filesystem>

namespace vantorin::testing {

struct RunningApp {
  std::intptr_t process = -1;  // the process id, or the process HANDLE value on Windows
  RunningApp() = default;
  RunningApp(const RunningApp&) = delete;
  RunningApp& operator=(const RunningApp&) = delete;
  ~RunningApp();  // ends the process and waits for it
};

// Starts `exe --wait` and returns once it has printed its first line, so its image is mapped.
// Throws when it cannot be started.
void start_waiting_app(RunningApp& app, const std::filesystem::path& exe);

}  // namespace vantorin::testing
