#include "commands/window_lifecycle.hpp"

#include "commands/delay_thread.hpp"
#include "commands/main_window_events.hpp"
#include "platform/exit_process.hpp"

#include <thread>

namespace vantorin::commands {

void exit_after_delay() {
  std::this_thread::sleep_for(close_delay);
  platform::exit_process(0);
}

void close_for_self_update(const shell::AppHandle& app) {
  (void)shell::emit(app, "app://closing", nullptr);
  start_delay_thread(exit_after_delay);
}

}  // namespace vantorin::commands
