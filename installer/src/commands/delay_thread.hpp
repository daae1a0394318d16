#pragma once
// The short threads of the close sequences, which sleep and then end the window or the process.

#include <functional>

namespace vantorin::commands {

// Starts `body` on a new detached thread (no name, default stack). When no thread can be started
// that is fatal: the error goes to standard error and the process ends with code 101.
void start_delay_thread(std::function<void()> body);

}  // namespace vantorin::commands
