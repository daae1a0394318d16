// Reads a message box that another program of the Wine session shows: waits for a dialog window
// with the given caption and prints, as one JSON line, its caption and the text and kind of each
// of its controls (the message is a static control, the icon an SS_ICON static, the buttons
// buttons). The box is left open: the test dismisses it as a user would.
//
//   read-message-box <caption> <milliseconds to wait>
// Exit code 0 with the line, 1 when no such box appeared in time.

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::string json_string(const std::wstring& text) {
  std::string out = "\"";
  for (const char c : utf8(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      static const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[byte >> 4];
      out += hex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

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
  std::string item = "{\"class\":" + json_string(kind) + ",\"text\":" + json_string(text_of(control));
  if (_wcsicmp(kind.c_str(), L"Static") == 0) item += (style & SS_TYPEMASK) == SS_ICON ? ",\"icon\":true" : "";
  reinterpret_cast<std::vector<std::string>*>(list)->push_back(item + "}");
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
  std::vector<std::string> controls;
  EnumChildWindows(box, add_control, reinterpret_cast<LPARAM>(&controls));
  std::string line = "{\"caption\":" + json_string(text_of(box)) + ",\"controls\":[";
  for (std::size_t i = 0; i < controls.size(); ++i) line += (i ? "," : "") + controls[i];
  line += "]}\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  return 0;
}
