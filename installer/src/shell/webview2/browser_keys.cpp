// The browser's own keys do nothing in the window: the page is an application, not a site that
// reloads (F5, Ctrl+R, Ctrl+Shift+R) or goes back and forth in its history (Alt+Left, Alt+Right).
// A runtime with ICoreWebView2Settings3 turns them off itself; an older one raises each key with
// Ctrl or Alt and each function key as AcceleratorKeyPressed before acting on it, and the host
// marks those as handled.

#include "shell/webview2/com_handler.hpp"
#include "shell/webview2/host.hpp"

namespace vantorin::shell::webview2 {

namespace {

// Held now, as the thread's input saw it, or as the keyboard is now: the key reaches the runtime's
// window, which need not be this thread's.
bool held(int key) { return GetKeyState(key) < 0 || GetAsyncKeyState(key) < 0; }

bool is_browser_key(UINT key, bool ctrl, bool alt) {
  switch (key) {
    case VK_F5: return true;            // reload, with or without Ctrl or Shift
    case 'R': return ctrl && !alt;      // Ctrl+R, Ctrl+Shift+R
    case VK_LEFT:
    case VK_RIGHT: return alt && !ctrl;  // back, forward
    default: return false;
  }
}

HRESULT key_pressed(ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
  if (!args) return E_POINTER;
  KeyEventKind kind{};
  UINT key = 0;
  if (FAILED(args->get_KeyEventKind(&kind)) || FAILED(args->get_VirtualKey(&key))) return S_OK;
  // A key with Alt held comes as a system key.
  const bool alt = kind == KeyEventKind::system_key_down;
  if (kind != KeyEventKind::key_down && !alt) return S_OK;
  if (is_browser_key(key, held(VK_CONTROL), alt || held(VK_MENU))) args->put_Handled(TRUE);
  return S_OK;
}

// Runtimes older than the setting: the keys are stopped on their way to the browser.
Result<void> stop_browser_keys_by_event(Host& host) {
  EventToken token{};
  auto handler = make_handler<ICoreWebView2AcceleratorKeyPressedEventHandler>(
      [](ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs* args) { return key_pressed(args); });
  if (HRESULT added = host.controller->add_AcceleratorKeyPressed(handler.get(), &token); FAILED(added)) {
    return fail(context("desligando as teclas do navegador", platform::com_error(added)));
  }
  return {};
}

}  // namespace

Result<void> stop_browser_keys(Host& host, ICoreWebView2Settings* settings) {
  platform::ComPtr<ICoreWebView2Settings3> settings3;
  if (SUCCEEDED(settings->QueryInterface(iid_of<ICoreWebView2Settings3>, reinterpret_cast<void**>(settings3.out()))) &&
      settings3 && SUCCEEDED(settings3->put_AreBrowserAcceleratorKeysEnabled(FALSE))) {
    return {};
  }
  return stop_browser_keys_by_event(host);
}

}  // namespace vantorin::shell::webview2
