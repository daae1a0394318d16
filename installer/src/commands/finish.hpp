#pragma once
// The page's last word: optionally start the installed application, then end the process.

#include "commands/setup_state.hpp"
#include "shell/shell.hpp"

namespace vantorin::commands {

// In an installation with `launch`, starts vantorin.exe from the accepted install folder (no
// arguments, that folder as working folder, failure ignored). Then close_and_exit, cleaning up in a
// removal. Only the first call does anything; a later one returns at once.
void finish(const shell::AppHandle& app, SetupState& state, bool launch);

// The command: argument `launch` (boolean); answers null, a repeated call as well.
void finish_command(const shell::AppHandle& app, SetupState& state, shell::Invoke& call);

}  // namespace vantorin::commands
