#include "commands/main_window_events.hpp"

#include "commands/closing.hpp"
#include "uninstall/exit_setup.hpp"

namespace vantorin::commands {

CloseState& process_close_state() {
  static CloseState state;
  return state;
}

namespace {
void destroy_main_window_later(const shell::AppHandle& app) {
  // The process ends with the window, not through exit_setup: what a removal leaves to be deleted
  // at exit (a staged copy's own folder) is scheduled here.
  uninstall::schedule_removal_at_exit();
  (void)shell::destroy_window(app, shell::main_window_label);
}
}  // namespace

shell::CloseAnswer on_main_window_event(const shell::AppHandle& app, const shell::WindowEvent& event,
                                        CloseState& state) {
  if (event.kind != shell::WindowEventKind::close_requested) return shell::CloseAnswer::allow;
  if (state.closing_started.exchange(true)) return shell::CloseAnswer::prevent;
  if (!shell::has_window(app, shell::main_window_label)) return shell::CloseAnswer::prevent;
  close_after_delay(app, [app] { destroy_main_window_later(app); });
  return shell::CloseAnswer::prevent;
}

}  // namespace vantorin::commands
