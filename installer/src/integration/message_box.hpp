#pragma once
// The message box through which start-up and the WebView2 check speak before any window exists.

#include <string_view>

namespace vantorin::integration {

inline constexpr std::string_view message_box_caption = "Vantorin Setup";

// A modal box with an OK button, no owner window, and the error icon when `error` is set (else the
// information icon). Returns when the user dismisses it.
void message_box(std::string_view text, std::string_view caption, bool error);

}  // namespace vantorin::integration
