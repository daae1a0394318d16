/*
 * Finds the main window as the first configured window, so windows must not be empty.
 */
#include "shell/setup_context.hpp"

namespace vantorin::shell {

const MainWindowSettings& main_window(const SetupContext& context) {
  return context.config.windows.front();
}

}  // namespace vantorin::shell
