#pragma once
// Ending the process: once the page has been told (the closing sequence) while the window "main"
// exists, else at once.

#include "shell/shell.hpp"

namespace vantorin::commands {

// What ends the process once the closing sequence's delay has passed (or at once without the
// window): through exit_setup with `clean_up` (which removes a staged copy's folder), else with
// code 0.
void exit_after_delay_with_cleanup(bool clean_up);

// With the window "main": the closing sequence, then exit_after_delay_with_cleanup(clean_up);
// answers true. Without it the process ends at once and the page is not told; answers false (when
// the end is a test's hook that returns).
bool close_and_exit(const shell::AppHandle& app, bool clean_up);

}  // namespace vantorin::commands
