#pragma once
#include "commands/setup_state.hpp"
#include "shell/shell.hpp"

namespace vantorin::commands {
// Shows the window "main" and gives it the focus (failures ignored); answers null.
void show_window_command(const shell::AppHandle& app, SetupState& state, shell::Invoke& call);
}  // namespace vantorin::commands
