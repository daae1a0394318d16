/*
 * Ends the process. When the main window exists the page fades out first; otherwise the process
 * exits straight away. clean_up picks exit_setup over a plain exit with code 0.
 */
#include "commands/close_and_exit.hpp"

#include "commands/closing.hpp"
#include "platform/exit_process.hpp"
#include "uninstall/exit_setup.hpp"

namespace vantorin::commands {

void exit_after_delay_with_cleanup(bool clean_up) {
  if (clean_up) uninstall::exit_setup();
  else platform::exit_process(0);
}

bool close_and_exit(const shell::AppHandle& app, bool clean_up) {
  if (!shell::has_window(app, shell::main_window_label)) {
    exit_after_delay_with_cleanup(clean_up);
    return false;
  }
  close_after_delay(app, [clean_up] { exit_after_delay_with_cleanup(clean_up); });
  return true;
}

}  // namespace vantorin::commands
