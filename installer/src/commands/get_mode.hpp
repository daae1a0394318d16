#pragma once
#include "commands/setup_state.hpp"
#include "shell/shell.hpp"

namespace vantorin::commands {
// Answers the run mode's name (see mode_name); arguments are ignored.
void get_mode_command(const shell::AppHandle& app, SetupState& state, shell::Invoke& call);
}  // namespace vantorin::commands
