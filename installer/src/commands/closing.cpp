#include "commands/closing.hpp"

#include "events/event_names.hpp"
#include "platform/exit_process.hpp"

#include <cstdio>
#include <string>
#include <system_error>
#include <thread>

namespace vantorin::commands {

void close_after_delay(const shell::AppHandle& app, std::function<void()> end) {
  (void)shell::emit(app, events::closing_event, nullptr);
  try {
    std::thread([end = std::move(end)] {
      std::this_thread::sleep_for(close_delay);
      end();
    }).detach();
  } catch (const std::system_error& e) {
    // Callers run inside the shell's callbacks or the dispatcher, which would not end the process.
    const std::string text = std::string("error while running Vantorin Setup: ") + e.what() + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    platform::exit_process(101);
  }
}

}  // namespace vantorin::commands
