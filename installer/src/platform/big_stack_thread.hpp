#pragma once
// A thread with a stack of a chosen size (std::thread has no way to ask for one): POSIX thread
// attributes on Linux, CreateThread with a stack reservation on Windows.

#include "support/error.hpp"

#include <cstddef>
#include <functional>

namespace vantorin::platform {

// Runs `work` on a new thread whose stack holds `stack_bytes`, and waits for it to end. Fails only
// when the thread cannot be started; `work` must not throw.
Result<void> run_on_thread_with_stack(std::size_t stack_bytes, std::function<void()> work);

// The size of the calling thread's stack in bytes, as the system reports it (0 when unknown).
std::size_t current_thread_stack_size();

}  // namespace vantorin::platform
