// The host's top-level window as Win32 reads it back: visibility, place and size, styles, the
// monitor's work area and scale, the focus, and the icons with a count of their colours.

#include "engine_state.hpp"

#include <vector>

namespace vantorin::test_engine {

namespace {

using nlohmann::json;

// Turns the edge coordinates of a RECT into left and top plus width and height.
json rect_json(const RECT& r) { return {{"left", r.left}, {"top", r.top}, {"width", r.right - r.left},
                                        {"height", r.bottom - r.top}}; }

// The icon's size and how many of its pixels are pure-ish blue, white, black or see-through.
json icon_json(HICON icon) {
  // A missing icon reports null, and a failed GetIconInfo reports a string in place of an object.
  if (!icon) return nullptr;
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return "GetIconInfo failed";
  BITMAP bitmap{};
  // Size comes from the colour bitmap, or from the mask for a monochrome icon, whose mask stacks
  // two halves and so reports twice the icon's height.
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  json report = {{"width", bitmap.bmWidth}, {"height", bitmap.bmHeight}};
  if (info.hbmColor) {
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = bitmap.bmWidth;
    // A negative height asks GetDIBits for top-down rows, and 32 bits per pixel lays each pixel
    // out as 4 bytes in blue, green, red, reserved order.
    header.bmiHeader.biHeight = -bitmap.bmHeight;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    // Four bytes per pixel, so a 32 by 32 icon needs 4096 bytes.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(bitmap.bmWidth) * bitmap.bmHeight * 4);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, info.hbmColor, 0, bitmap.bmHeight, pixels.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    int blue = 0, white = 0, black = 0, other = 0;
    // Counting only runs when GetDIBits copied at least one row; the checks run in order, so a
    // pixel counts in the first bucket it fits.
    for (std::size_t i = 0; rows > 0 && i < pixels.size(); i += 4) {
      const int b = pixels[i], g = pixels[i + 1], r = pixels[i + 2];
      if (b > 200 && r < 60 && g < 60) ++blue;
      else if (b > 200 && g > 200 && r > 200) ++white;
      else if (b < 40 && g < 40 && r < 40) ++black;
      else ++other;
    }
    report["pixels"] = {{"blue", blue}, {"white", white}, {"black", black}, {"other", other}};
    // GetIconInfo gives the caller its own bitmaps, so both are deleted here.
    DeleteObject(info.hbmColor);
  }
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return report;
}

template <class Function>
Function system_function(const char* module, const char* name) {
  // Resolves an export by name from an already loaded module and casts it through void* to the
  // wanted pointer type; callers test the result for null before calling it.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(module), name)));
}

}  // namespace

json window_report() {
  // The report describes the root ancestor of the engine's parent window; with no parent, or once
  // that window is gone, only a null window is reported.
  const HWND top = engine().parent ? GetAncestor(engine().parent, GA_ROOT) : nullptr;
  if (!top || !IsWindow(top)) return {{"window", nullptr}};
  RECT window{}, client{};
  GetWindowRect(top, &window);
  GetClientRect(top, &client);
  wchar_t title[256] = {};
  GetWindowTextW(top, title, 256);
  wchar_t class_name[256] = {};
  GetClassNameW(top, class_name, 256);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(top, MONITOR_DEFAULTTONEAREST), &monitor);
  using DpiForWindow = UINT(WINAPI*)(HWND);
  using AwarenessContext = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
  using AreEqual = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
  // These functions are looked up at run time, so a system without them still gets a report, with
  // dpi and dpi_awareness left null.
  const auto dpi_for_window = system_function<DpiForWindow>("user32.dll", "GetDpiForWindow");
  const auto awareness_of = system_function<AwarenessContext>("user32.dll", "GetWindowDpiAwarenessContext");
  const auto are_equal = system_function<AreEqual>("user32.dll", "AreDpiAwarenessContextsEqual");
  json awareness = nullptr;
  // Contexts are compared with AreDpiAwarenessContextsEqual, not with ==, and the most specific
  // awareness is tested first.
  if (awareness_of && are_equal) {
    const DPI_AWARENESS_CONTEXT context = awareness_of(top);
    awareness = are_equal(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) ? "per_monitor_v2"
                : are_equal(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)  ? "per_monitor"
                : are_equal(context, DPI_AWARENESS_CONTEXT_SYSTEM_AWARE)       ? "system"
                                                                               : "unaware";
  }
  RECT view{};
  if (engine().view) {
    GetWindowRect(engine().view, &view);
    // Converts the view's screen rectangle into client coordinates of the top window, passing the
    // RECT as its two corner points.
    MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&view), 2);
  }
  // Each entry in styles tests one bit, except caption, which needs both the border and
  // dialog-frame bits that make up WS_CAPTION.
  const auto style = static_cast<std::uint32_t>(GetWindowLongPtrW(top, GWL_STYLE));
  const auto ex_style = static_cast<std::uint32_t>(GetWindowLongPtrW(top, GWL_EXSTYLE));
  return {
      {"window", {{"visible", IsWindowVisible(top) != FALSE},
                  {"iconic", IsIconic(top) != FALSE},
                  {"rect", rect_json(window)},
                  {"client", rect_json(client)},
                  {"title", text_of(title)},
                  {"class", text_of(class_name)},
                  {"style", style},
                  {"ex_style", ex_style},
                  {"styles", {{"caption", (style & WS_CAPTION) == WS_CAPTION},
                              {"thick_frame", (style & WS_THICKFRAME) != 0},
                              {"maximize_box", (style & WS_MAXIMIZEBOX) != 0},
                              {"minimize_box", (style & WS_MINIMIZEBOX) != 0},
                              {"sys_menu", (style & WS_SYSMENU) != 0},
                              {"popup", (style & WS_POPUP) != 0},
                              {"layered", (ex_style & WS_EX_LAYERED) != 0}}},
                  {"foreground", GetForegroundWindow() == top},
                  {"dpi", dpi_for_window ? json(dpi_for_window(top)) : json(nullptr)},
                  {"dpi_awareness", awareness},
                  {"icon_big", icon_json(reinterpret_cast<HICON>(SendMessageW(top, WM_GETICON, ICON_BIG, 0)))},
                  {"icon_small", icon_json(reinterpret_cast<HICON>(SendMessageW(top, WM_GETICON, ICON_SMALL, 0)))},
                  {"class_icon", icon_json(reinterpret_cast<HICON>(GetClassLongPtrW(top, GCLP_HICON)))}}},
      {"work_area", rect_json(monitor.rcWork)},
      {"monitor", rect_json(monitor.rcMonitor)},
      {"view", engine().view ? json{{"bounds", rect_json(view)}, {"visible", IsWindowVisible(engine().view) != FALSE}}
                             : json(nullptr)},
  };
}

}  // namespace vantorin::test_engine
