#pragma once
// The window's life and the process's end: showing the window, the close requests (every one is
// refused; the first starts the closing sequence that destroys the window and so ends the event
// loop), the page's finish, and the delayed exits. Every end goes through the closing sequence: the
// page is told events::closing_event (it fades out), and what ends the window or the process runs
// close_delay later on a short thread of its own, whatever the main thread or the runtime's tasks
// are doing at that moment.

#include "commands/setup_state.hpp"
#include "shell/shell.hpp"

#include <atomic>
#include <chrono>
#include <functional>

namespace vantorin::commands {

// The time the page's fade-out needs between the event and the end.
inline constexpr std::chrono::milliseconds close_delay{210};

// Sends events::closing_event (a failure is ignored), then starts a detached thread that waits
// close_delay and runs `end`. When no thread can be started that is fatal: the error goes to
// standard error and the process ends with code 101.
void close_after_delay(const shell::AppHandle& app, std::function<void()> end);

// What ends the process once the closing sequence's delay has passed (or at once without the
// window): exit_after_delay ends it with code 0; exit_after_delay_with_cleanup with `clean_up` goes
// through exit_setup (which removes a staged copy's folder), without it through exit_after_delay.
void exit_after_delay();
void exit_after_delay_with_cleanup(bool clean_up);

// With the window "main": the closing sequence, then exit_after_delay_with_cleanup(clean_up);
// answers true. Without it the process ends at once and the page is not told; answers false (when
// the end is a test's hook that returns).
bool close_and_exit(const shell::AppHandle& app, bool clean_up);

// Shows the window "main" and gives it the focus (failures ignored); answers null.
void show_window_command(const shell::AppHandle& app, SetupState& state, shell::Invoke& call);

// The page's last word. In an installation with `launch`, starts vantorin.exe from the accepted
// install folder (no arguments, that folder as working folder, failure ignored). Then
// close_and_exit, cleaning up in a removal. Only the first call does anything; a later one returns
// at once.
void finish(const shell::AppHandle& app, SetupState& state, bool launch);

// The command: argument `launch` (boolean); answers null, a repeated call as well.
void finish_command(const shell::AppHandle& app, SetupState& state, shell::Invoke& call);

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
