#pragma once
// The closing sequence that every end of the window or of the process goes through: the page is
// told events::closing_event (it fades out), and what ends the window or the process runs
// close_delay later on a short thread of its own, whatever the main thread or the runtime's tasks
// are doing at that moment.

#include "shell/shell.hpp"

#include <chrono>
#include <functional>

namespace vantorin::commands {

// The time the page's fade-out needs between the event and the end.
inline constexpr std::chrono::milliseconds close_delay{210};

// Sends events::closing_event (a failure is ignored), then starts a detached thread that waits
// close_delay and runs `end`. When no thread can be started that is fatal: the error goes to
// standard error and the process ends with code 101.
void close_after_delay(const shell::AppHandle& app, std::function<void()> end);

}  // namespace vantorin::commands
