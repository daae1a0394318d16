#include "integration/message_box.hpp"

#include "platform/message_box.hpp"

namespace vantorin::integration {

void message_box(std::string_view text, std::string_view caption, bool error) {
  platform::show_message_box(text, caption,
                             error ? platform::MessageIcon::error : platform::MessageIcon::information);
}

}  // namespace vantorin::integration
