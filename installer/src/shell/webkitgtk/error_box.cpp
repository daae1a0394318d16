// The error box of the window program, when a display can be opened; without one the text is
// on standard error already, where the message box of the platform would write it again.

#include "platform/message_box.hpp"
#include "shell/shell.hpp"

#include <gtk/gtk.h>

namespace vantorin::shell {

void show_error_box(std::string_view text, std::string_view caption) {
  if (!gtk_init_check(nullptr, nullptr)) return;
  platform::show_message_box(text, caption, platform::MessageIcon::error);
}

}  // namespace vantorin::shell
