#pragma once
// The message box through which start-up and the WebView2 check speak before any window exists.
// What it adds to platform::show_message_box is the caption: every such box carries the
// program's name.

#include "platform/message_box.hpp"

#include <string_view>

namespace vantorin::integration {

inline constexpr std::string_view message_box_caption = "Vantorin Setup";

// A modal box with an OK button, no owner window and message_box_caption as its caption. Returns
// when the user dismisses it.
void message_box(std::string_view text, platform::MessageIcon icon);

}  // namespace vantorin::integration
