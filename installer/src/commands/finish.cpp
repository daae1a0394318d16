#include "commands/finish.hpp"

#include "commands/args.hpp"
#include "commands/close_and_exit.hpp"
#include "platform/start_detached.hpp"

namespace vantorin::commands {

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

}  // namespace vantorin::commands
