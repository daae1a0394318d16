#pragma once
// Test helpers: child processes that a test starts, watches and cleans up after.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vantorin::testing {

// A started child; ended by force and waited for at the end of its scope if still running.
struct TestChild {
  std::uint32_t pid = 0;
  std::intptr_t handle = 0;  // Windows: the process handle
  TestChild(const std::filesystem::path& program, const std::vector<std::string>& arguments);
  ~TestChild();
  TestChild(const TestChild&) = delete;
  TestChild& operator=(const TestChild&) = delete;
  // The exit code once the child has ended within `timeout`, else nothing.
  std::optional<int> wait(std::chrono::milliseconds timeout);

 private:
  std::optional<int> exit_code;
};

// Whether a process of that id runs (a zombie counts as ended).
bool process_running(std::uint32_t pid);
// Ends the process by force, without waiting (for grandchildren that tests start indirectly).
void kill_process(std::uint32_t pid);

// Polls until `done()` holds or `timeout` passed; answers the last `done()`.
template <class F>
bool poll_until(F done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return true;
}

}  // namespace vantorin::testing
