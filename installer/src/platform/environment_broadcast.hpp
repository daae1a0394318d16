#pragma once
// Telling running programs that a setting changed. Windows: WM_SETTINGCHANGE to every top-level
// window. The Linux stand-in has nobody to tell and does nothing.

#include <string_view>

namespace vantorin::platform {

// SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, area, SMTO_ABORTIFHUNG, 2000 ms); the
// result is not looked at. Returns when every window answered, timed out or hangs.
void broadcast_setting_change(std::string_view area);

}  // namespace vantorin::platform
