#include "commands/close_and_exit.hpp"

#include "commands/delay_thread.hpp"
#include "commands/main_window_events.hpp"
#include "platform/exit_process.hpp"
#include "uninstall/exit_setup.hpp"

#include <thread>

namespace vantorin::commands {

void exit_after_delay_with_cleanup(bool clean_up) {
  std::this_thread::sleep_for(close_delay);
  if (clean_up) uninstall::exit_setup();
  else platform::exit_process(0);
}

void close_and_exit(const shell::AppHandle& app, bool clean_up) {
  (void)shell::emit(app, "app://closing", nullptr);
  start_delay_thread([clean_up] { exit_after_delay_with_cleanup(clean_up); });
}

}  // namespace vantorin::commands
