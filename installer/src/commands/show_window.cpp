/*
 * Checks for the main window first: with none it does nothing, and the call is still answered with
 * null.
 */
#include "commands/show_window.hpp"

namespace vantorin::commands {
void show_window_command(const shell::AppHandle& app, SetupState&, shell::Invoke& call) {
  if (shell::has_window(app, shell::main_window_label)) {
    (void)shell::show_window(app, shell::main_window_label);
    (void)shell::focus_window(app, shell::main_window_label);
  }
  shell::resolve(call.responder, nullptr);
}
}  // namespace vantorin::commands
