#include "platform/exit_process.hpp"

#include <cstdio>
#include <mutex>

namespace vantorin::platform {

namespace {
std::mutex hook_lock;
std::function<void(int)>& exit_hook() {
  static std::function<void(int)> hook;
  return hook;
}
}  // namespace

void set_exit_process_hook(std::function<void(int)> hook) {
  std::lock_guard guard(hook_lock);
  exit_hook() = std::move(hook);
}

void exit_process(int code) {
  std::function<void(int)> hook;
  {
    std::lock_guard guard(hook_lock);
    hook = exit_hook();
  }
  if (hook) {
    hook(code);
    return;
  }
  // Only the output streams: flushing every stream would wait for the lock of standard input,
  // which a thread blocked in a read (the driver's line reader) holds.
  std::fflush(stdout);
  std::fflush(stderr);
  end_process_now(code);
}

}  // namespace vantorin::platform
