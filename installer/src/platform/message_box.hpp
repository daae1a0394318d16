#pragma once
// A modal message box with an OK button and no owner window. POSIX: a GTK dialog when a display can
// be opened, else the caption and text on standard error.

#include <string_view>

namespace vantorin::platform {

enum class MessageIcon { information, error };

// Returns when the user dismisses the box; the button is not reported.
void show_message_box(std::string_view text, std::string_view caption, MessageIcon icon);

}  // namespace vantorin::platform
