#pragma once
// Closing the window: every close request is refused; the first one tells the page
// "app://closing" and destroys the window 210 ms later, which ends the event loop.

#include "shell/shell.hpp"

#include <atomic>
#include <chrono>

namespace vantorin::commands {

inline constexpr std::chrono::milliseconds close_delay{210};

struct CloseState {
  std::atomic<bool> closing_started{false};
};

// The process-wide close state used by the program's handler.
CloseState& process_close_state();

shell::CloseAnswer on_main_window_event(const shell::AppHandle& app, const shell::WindowEvent& event,
                                        CloseState& state = process_close_state());

// Thread body: waits the close delay, schedules what a removal leaves to be deleted at exit (see
// uninstall::schedule_removal_at_exit), then destroys "main" (failure ignored).
void destroy_main_window_later(shell::AppHandle app);

}  // namespace vantorin::commands
