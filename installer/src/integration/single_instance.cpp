/*
 * Keeps one setup process per name by holding a handle to a named mutex in an atomic.
 * acquire_single_instance tries to create the mutex: when the name is new, its handle replaces any
 * held one; when the name already existed, that handle is closed and it waits 150 ms, until the
 * deadline. release_single_instance swaps in no_mutex and closes what was held.
 */
#include "integration/single_instance.hpp"

#include "platform/mutex.hpp"

#include <atomic>
#include <chrono>
#include <thread>

namespace vantorin::integration {

namespace {

constexpr auto retry_pause = std::chrono::milliseconds(150);

std::atomic<platform::MutexHandle> single_instance_handle{platform::no_mutex};

}  // namespace

std::string single_instance_mutex_name(std::string_view app_identifier) {
  return std::string(single_instance_prefix) + std::string(app_identifier);
}

bool acquire_single_instance(std::string_view mutex_name, std::uint64_t wait_limit_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_limit_ms);
  for (;;) {
    const auto created = platform::create_named_mutex(mutex_name);
    // Without a mutex nothing keeps other setup programs out, and nothing keeps this one out.
    if (created.handle == platform::no_mutex) return true;
    if (!created.already_exists) {
      // The handle held before (no_mutex on the first success) is closed, so only the newest
      // handle stays held.
      platform::close_mutex(single_instance_handle.exchange(created.handle));
      return true;
    }
    platform::close_mutex(created.handle);
    // Checked only after a failed try, so a limit of 0 still makes one attempt, and the wait can
    // pass the limit by up to one pause and one more try.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(retry_pause);
  }
}

void release_single_instance() { platform::close_mutex(single_instance_handle.exchange(platform::no_mutex)); }

}  // namespace vantorin::integration
