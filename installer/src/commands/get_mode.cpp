/*
 * Answers the page at once with the run mode's name from the state.
 */
#include "commands/get_mode.hpp"

namespace vantorin::commands {
void get_mode_command(const shell::AppHandle&, SetupState& state, shell::Invoke& call) {
  shell::resolve(call.responder, mode_name(state.mode));
}
}  // namespace vantorin::commands
