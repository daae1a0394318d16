// The error box of the window program. Without a display (Wine with none) the system's message
// box fails at once, so nothing waits for a box nobody can see.

#include "platform/message_box.hpp"
#include "shell/shell.hpp"

namespace vantorin::shell {

void show_error_box(std::string_view text, std::string_view caption) {
  platform::show_message_box(text, caption, platform::MessageIcon::error);
}

}  // namespace vantorin::shell
