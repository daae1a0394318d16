#pragma once
// Ending the process after a successful self-update: the page is told "app://closing", and the
// process ends with code 0 after the close delay, on a short thread of its own.

#include "shell/shell.hpp"

namespace vantorin::commands {

// Sends "app://closing" (a failure is ignored) and starts exit_after_delay on a new thread; when
// no thread can be started the process ends as a fatal error (code 101).
void close_for_self_update(const shell::AppHandle& app);

// Thread body: waits the close delay, then ends the process with code 0.
void exit_after_delay();

}  // namespace vantorin::commands
