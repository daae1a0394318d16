#include "commands/main_window_events.hpp"

#include "commands/delay_thread.hpp"
#include "uninstall/exit_setup.hpp"

#include <thread>

namespace vantorin::commands {

CloseState& process_close_state() {
  static CloseState state;
  return state;
}

void destroy_main_window_later(shell::AppHandle app) {
  std::this_thread::sleep_for(close_delay);
  // The process ends with the window, not through exit_setup: what a removal leaves to be deleted
  // at exit (a staged copy's own folder) is scheduled here.
  uninstall::schedule_removal_at_exit();
  (void)shell::destroy_window(app, shell::main_window_label);
}

shell::CloseAnswer on_main_window_event(const shell::AppHandle& app, const shell::WindowEvent& event,
                                        CloseState& state) {
  if (event.kind != shell::WindowEventKind::close_requested) return shell::CloseAnswer::allow;
  if (state.closing_started.exchange(true)) return shell::CloseAnswer::prevent;
  if (!shell::has_window(app, shell::main_window_label)) return shell::CloseAnswer::prevent;
  (void)shell::emit(app, "app://closing", nullptr);
  start_delay_thread([app] { destroy_main_window_later(app); });
  return shell::CloseAnswer::prevent;
}

}  // namespace vantorin::commands
