// Reads a message box that another program of the Wine session shows: waits for a dialog window
// with the given caption and prints, as one JSON line, its caption and the text and kind of each
// of its controls (the message is a static control, the icon an SS_ICON static, the buttons
// buttons). The box is left open: the test dismisses it as a user would.
//
//   read-message-box <caption> <milliseconds to wait>
// Exit code 0 with the line, 1 when no such box appeared in time.

#include "platform/windows/wide.hpp"

#include <nlohmann/json.hpp>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::wstring text_of(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring class_of(HWND window) {
  wchar_t name[256];
  const int length = GetClassNameW(window, name, 256);
  return std::wstring(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

BOOL CALLBACK add_control(HWND control, LPARAM list) {
  const std::wstring kind = class_of(control);
  const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
  nlohmann::ordered_json item = {{"class", vantorin::platform::narrow(kind)},
                                 {"text", vantorin::platform::narrow(text_of(control))}};
  if (_wcsicmp(kind.c_str(), L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) item["icon"] = true;
  reinterpret_cast<nlohmann::ordered_json*>(list)->push_back(std::move(item));
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const std::wstring caption = argv[1];
  const DWORD wait_ms = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
  const DWORD started = GetTickCount();
  HWND box = nullptr;
  while (!(box = FindWindowW(L"#32770", caption.c_str())) || !IsWindowVisible(box)) {
    if (GetTickCount() - started > wait_ms) return 1;
    Sleep(50);
  }
  nlohmann::ordered_json controls = nlohmann::ordered_json::array();
  EnumChildWindows(box, add_control, reinterpret_cast<LPARAM>(&controls));
  const nlohmann::ordered_json read{{"caption", vantorin::platform::narrow(text_of(box))}, {"controls", controls}};
  const std::string line = read.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  return 0;
}
