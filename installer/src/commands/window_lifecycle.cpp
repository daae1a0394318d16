#include "commands/window_lifecycle.hpp"

#include "commands/args.hpp"
#include "events/event_names.hpp"
#include "platform/exit_process.hpp"
#include "platform/start_detached.hpp"
#include "uninstall/exit_setup.hpp"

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

void exit_after_delay() { platform::exit_process(0); }

void exit_after_delay_with_cleanup(bool clean_up) {
  if (clean_up) uninstall::exit_setup();
  else exit_after_delay();
}

bool close_and_exit(const shell::AppHandle& app, bool clean_up) {
  if (!shell::has_window(app, shell::main_window_label)) {
    exit_after_delay_with_cleanup(clean_up);
    return false;
  }
  close_after_delay(app, [clean_up] { exit_after_delay_with_cleanup(clean_up); });
  return true;
}

void show_window_command(const shell::AppHandle& app, SetupState&, shell::Invoke& call) {
  if (shell::has_window(app, shell::main_window_label)) {
    (void)shell::show_window(app, shell::main_window_label);
    (void)shell::focus_window(app, shell::main_window_label);
  }
  shell::resolve(call.responder, nullptr);
}

void finish(const shell::AppHandle& app, SetupState& state, bool launch) {
  // Once per process: a second call while the first one closes (a double click on the done
  // screen) would start the application again.
  if (state.finishing.exchange(true)) return;
  const bool removal = state.mode == RunMode::uninstall;
  if (launch && !removal) {
    std::lock_guard guard(state.install_dir_lock);
    if (state.install_dir) {
      (void)platform::start_detached(*state.install_dir / "vantorin.exe", {}, *state.install_dir);
    }
  }
  (void)close_and_exit(app, removal);
}

void finish_command(const shell::AppHandle& app, SetupState& state, shell::Invoke& call) {
  const auto launch = read_bool_arg("finish", "launch", call);
  if (!launch) {
    shell::reject(call.responder, launch.error());
    return;
  }
  finish(app, state, *launch);
  shell::resolve(call.responder, nullptr);
}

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
