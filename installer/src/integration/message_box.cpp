/*
 * Forwards text and icon to the platform box under the fixed caption.
 */
#include "integration/message_box.hpp"

namespace vantorin::integration {

void message_box(std::string_view text, platform::MessageIcon icon) {
  platform::show_message_box(text, message_box_caption, icon);
}

}  // namespace vantorin::integration
