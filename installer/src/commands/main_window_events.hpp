#pragma once
// Closing the window: every close request is refused; the first one starts the closing sequence,
// which destroys the window and so ends the event loop.

#include "shell/shell.hpp"

#include <atomic>

namespace vantorin::commands {

struct CloseState {
  std::atomic<bool> closing_started{false};
};

// The process-wide close state used by the program's handler.
CloseState& process_close_state();

// On the first close request while "main" exists: the closing sequence, whose end schedules what a
// removal leaves to be deleted at exit (see uninstall::schedule_removal_at_exit) and destroys
// "main" (failure ignored).
shell::CloseAnswer on_main_window_event(const shell::AppHandle& app, const shell::WindowEvent& event,
                                        CloseState& state = process_close_state());

}  // namespace vantorin::commands
