// The window host with just enough of a program around it for the window test: the dispatcher's
// commands, show_window, and the program's closing sequence (every close request refused; the
// first one tells the page and destroys the window after the close delay). It prints one line per
// step on standard output, with the milliseconds since start, for the test to read.

#include "commands/window_lifecycle.hpp"
#include "commands/dispatcher.hpp"
#include "config/generated_context.hpp"
#include "events/event_names.hpp"
#include "shell/shell.hpp"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace {

using namespace vantorin;
using Clock = std::chrono::steady_clock;
const Clock::time_point started = Clock::now();

void report(std::string_view what) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
  const std::string line = fmt::format("{} {}\n", what, ms.count());
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main() {
  auto state = std::make_shared<commands::SetupState>();
  state->mode = commands::RunMode::install;
  const shell::SetupContext context = config::build_context(shell::embedded_assets());
  const shell::InvokeHandler dispatcher = commands::make_invoke_handler(state);
  std::atomic<bool> closing_started{false};

  shell::RunSpec spec;
  spec.context = &context;
  spec.on_invoke = [&](const shell::AppHandle& app, shell::Invoke& call) {
    if (call.command != "show_window") return dispatcher(app, call);
    (void)shell::show_window(app, shell::main_window_label);
    (void)shell::focus_window(app, shell::main_window_label);
    report("show_window");
    shell::resolve(call.responder, nullptr);
    return true;
  };
  spec.on_window_event = [&](const shell::AppHandle& app, const shell::WindowEvent& event) {
    if (event.kind != shell::WindowEventKind::close_requested) return shell::CloseAnswer::allow;
    if (closing_started.exchange(true)) return shell::CloseAnswer::prevent;
    commands::close_after_delay(app, [app] {
      report("destroy");
      (void)shell::destroy_window(app, shell::main_window_label);
    });
    report(events::closing_event);
    return shell::CloseAnswer::prevent;
  };
  if (auto ran = shell::run(std::move(spec)); !ran) {
    std::fprintf(stderr, "error while running Vantorin Setup: %s\n", ran.error().chain().c_str());
    return 101;
  }
  report("exit");
  return 0;
}
