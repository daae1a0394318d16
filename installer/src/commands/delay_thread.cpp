#include "commands/delay_thread.hpp"

#include "platform/exit_process.hpp"

#include <cstdio>
#include <string>
#include <system_error>
#include <thread>

namespace vantorin::commands {

void start_delay_thread(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
  } catch (const std::system_error& e) {
    // Callers run inside the shell's callbacks or the dispatcher, which would not end the process.
    const std::string text = std::string("error while running Vantorin Setup: ") + e.what() + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    platform::exit_process(101);
  }
}

}  // namespace vantorin::commands
