// Start-up of the setup program. For now it always starts in install mode with the window host
// the binary links, the dispatcher as the page's way in, and the close-request handler.

#include "commands/dispatcher.hpp"
#include "commands/main_window_events.hpp"
#include "platform/arguments.hpp"

#include <cstdio>
#include <memory>

namespace vantorin {

int program_main(std::vector<platform::Argument> /*arguments*/) {
  auto state = std::make_shared<commands::SetupState>();
  state->mode = "install";

  shell::RunSpec spec;
  spec.on_invoke = commands::make_invoke_handler(state);
  spec.on_window_event = [](const shell::AppHandle& app, const shell::WindowEvent& event) {
    return commands::on_main_window_event(app, event);
  };
  if (auto ran = shell::run(std::move(spec)); !ran) {
    const std::string text = "error while running Vantorin Setup: " + ran.error().chain() + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 101;
  }
  return 0;
}

}  // namespace vantorin
