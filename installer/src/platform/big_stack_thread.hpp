#pragma once
// A named thread with a stack of a chosen size (std::thread has no way to ask for either): POSIX
// thread attributes on Linux, CreateThread with a stack reservation on Windows.

#include "support/error.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vantorin::platform {

// Runs `work` on a new thread named `name` (at most 15 characters, the Linux limit) whose stack
// holds `stack_bytes`, and waits for it to end. Fails only when the thread cannot be started;
// `work` must not throw. The name is set before `work` runs.
Result<void> run_on_thread_with_stack(std::size_t stack_bytes, std::string_view name,
                                      std::function<void()> work);

// The calling thread's name as the system reports it (empty when it has none or cannot tell).
std::string current_thread_name();

// The size of the calling thread's stack in bytes, as the system reports it (0 when unknown).
std::size_t current_thread_stack_size();

}  // namespace vantorin::platform
