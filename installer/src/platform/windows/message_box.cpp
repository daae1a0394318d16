/*
 * Shows a modal, ownerless message box with an OK button, converting text and caption to UTF-16
 * and choosing an error or information icon.
 */
#include "platform/message_box.hpp"

#include "platform/windows/wide.hpp"

#include <windows.h>

namespace vantorin::platform {

void show_message_box(std::string_view text, std::string_view caption, MessageIcon icon) {
  const std::wstring wide_text = wide(text);
  const std::wstring wide_caption = wide(caption);
  const UINT style = MB_OK | (icon == MessageIcon::error ? MB_ICONERROR : MB_ICONINFORMATION);
  MessageBoxW(nullptr, wide_text.c_str(), wide_caption.c_str(), style);
}

}  // namespace vantorin::platform
