#pragma once
// Ending the process: once the page has been told (the closing sequence) while the window "main"
// exists, else at once.

#include "shell/shell.hpp"

namespace vantorin::commands {

// Ends the process now: through exit_setup with `clean_up` (which removes a staged copy's folder),
// else with code 0.
void exit_now(bool clean_up);

// With the window "main": the closing sequence, then exit_now(clean_up); answers true. Without
// it the process ends at once and the page is not told; answers false (when the end is a test's
// hook that returns).
bool close_and_exit(const shell::AppHandle& app, bool clean_up);

}  // namespace vantorin::commands
