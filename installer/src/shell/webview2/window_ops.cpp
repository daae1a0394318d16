// The window operations as Win32 carries them out: on the UI thread, at once when called there;
// a destroy always from the message loop.

#include "shell/webview2/host.hpp"

namespace vantorin::shell {

namespace {

// Moves the window with the mouse while the left button that pressed on the page is held;
// nothing when no button is held. The move loop is posted so that it never runs inside a web
// view callback.
void begin_drag(Host& host) {
  // The asynchronous state is the physical button: the primary one is the right one when the
  // buttons are swapped.
  const int primary = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  if ((GetAsyncKeyState(primary) & 0x8000) == 0) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  ReleaseCapture();
  PostMessageW(host.window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(cursor.x, cursor.y));
}

void apply(Host& host, WindowOp op) {
  switch (op) {
    case WindowOp::show:
      ShowWindow(host.window, SW_SHOW);
      // A web view created under a hidden window may stay blank until it is told again.
      webview2::fit_view(host);
      break;
    case WindowOp::focus:
      if (IsIconic(host.window)) ShowWindow(host.window, SW_RESTORE);
      SetForegroundWindow(host.window);
      SetFocus(host.window);
      if (host.controller) host.controller->MoveFocus(webview2::MoveFocusReason::programmatic);
      break;
    case WindowOp::destroy: DestroyWindow(host.window); break;
    case WindowOp::minimize: ShowWindow(host.window, SW_MINIMIZE); break;
    case WindowOp::start_dragging: begin_drag(host); break;
  }
}

}  // namespace

HostCore& core_of(Host& host) { return host.core; }

Result<void> carry_out(const AppHandle& app, WindowOp op) {
  auto task = [keep = app.host, op] {
    if (keep->window) apply(*keep, op);
  };
  // A destroy always goes from the message loop, also when asked on the UI thread: the page's own
  // close comes inside the runtime's WebMessageReceived callback, and the web view must not be
  // torn down from inside one of its own callbacks.
  if (op == WindowOp::destroy) webview2::post_later(*app.host, std::move(task));
  else webview2::on_main(*app.host, std::move(task));
  return {};
}

void run_on_main(const AppHandle& app, std::function<void()> task) {
  webview2::on_main(*app.host, std::move(task));
}

}  // namespace vantorin::shell
