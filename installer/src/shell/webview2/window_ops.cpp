// Window operations of the seam. Each may come from any thread: it is carried out on the UI
// thread, at once when called there. A call for a window that does not exist fails.

#include "shell/webview2/host.hpp"

#include <fmt/format.h>

namespace vantorin::shell {

namespace {

// Runs `op` on the main window on the UI thread.
Result<void> window_op(const AppHandle& app, std::string_view label, std::function<void(Host&)> op) {
  return on_window(app, label, [keep = app.host, op = std::move(op)] {
    if (keep->window) op(*keep);
  });
}

}  // namespace

bool has_window(const AppHandle& app, std::string_view label) {
  return label == main_window_label && app.host->window_alive;
}

Result<void> show_window(const AppHandle& app, std::string_view label) {
  return window_op(app, label, [](Host& host) {
    ShowWindow(host.window, SW_SHOW);
    // A web view created under a hidden window may stay blank until it is told again.
    webview2::fit_view(host);
  });
}

Result<void> focus_window(const AppHandle& app, std::string_view label) {
  return window_op(app, label, [](Host& host) {
    if (IsIconic(host.window)) ShowWindow(host.window, SW_RESTORE);
    SetForegroundWindow(host.window);
    SetFocus(host.window);
    if (host.controller) host.controller->MoveFocus(webview2::MoveFocusReason::programmatic);
  });
}

// Always from the message loop, also when asked on the UI thread: the page's own close comes
// inside the runtime's WebMessageReceived callback, and the web view must not be torn down from
// inside one of its own callbacks.
Result<void> destroy_window(const AppHandle& app, std::string_view label) {
  if (!has_window(app, label)) return fail(fmt::format("janela {} não existe", label));
  webview2::post_later(*app.host, [keep = app.host] {
    if (keep->window) DestroyWindow(keep->window);
  });
  return {};
}

Result<void> minimize_window(const AppHandle& app, std::string_view label) {
  return window_op(app, label, [](Host& host) { ShowWindow(host.window, SW_MINIMIZE); });
}

// Moves the window with the mouse while the left button that pressed on the page is held;
// nothing when no button is held. The move loop is posted so that it never runs inside a web
// view callback.
Result<void> start_dragging(const AppHandle& app, std::string_view label) {
  return window_op(app, label, [](Host& host) {
    // The asynchronous state is the physical button: the primary one is the right one when the
    // buttons are swapped.
    const int primary = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    if ((GetAsyncKeyState(primary) & 0x8000) == 0) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    ReleaseCapture();
    PostMessageW(host.window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(cursor.x, cursor.y));
  });
}

void run_on_main(const AppHandle& app, std::function<void()> task) {
  webview2::on_main(*app.host, std::move(task));
}

}  // namespace vantorin::shell
