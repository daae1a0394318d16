#pragma once
// Ending the process once the page has been told: "app://closing", then the exit 210 ms later on a
// thread of its own, whatever the main thread or the runtime's tasks are doing at that moment.

#include "shell/shell.hpp"

namespace vantorin::commands {

// Tells the page "app://closing" (failure ignored) and starts the delayed exit. With `clean_up`
// the exit goes through exit_setup, which removes a staged copy's folder.
void close_and_exit(const shell::AppHandle& app, bool clean_up);

// Thread body: waits the close delay, then exit_setup (with `clean_up`) or the end with code 0.
void exit_after_delay_with_cleanup(bool clean_up);

}  // namespace vantorin::commands
