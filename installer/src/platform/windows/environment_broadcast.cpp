/*
 * Tells top-level windows that a setting area changed, skipping hung windows and waiting at most
 * two seconds for each window.
 */
#include "platform/environment_broadcast.hpp"

#include "platform/windows/wide.hpp"

#include <windows.h>

namespace vantorin::platform {

void broadcast_setting_change(std::string_view area) {
  const std::wstring text = wide(area);
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(text.c_str()),
                      SMTO_ABORTIFHUNG, 2000, nullptr);
}

}  // namespace vantorin::platform
