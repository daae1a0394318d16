#pragma once
#include "commands/setup_state.hpp"
#include "shell/shell.hpp"

namespace vantorin::commands {
// Answers the run mode ("install" or "uninstall"); arguments are ignored.
void get_mode_command(const shell::AppHandle& app, SetupState& state, shell::Invoke& call);
}  // namespace vantorin::commands
