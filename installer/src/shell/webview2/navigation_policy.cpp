// The web view shows the local page only: every navigation elsewhere, in the page or in a frame,
// is cancelled, and no new window ever opens. A navigation that stays starts a new document,
// which has no listeners yet.

#include "shell/page_origin.hpp"
#include "shell/webview2/host.hpp"
#include "shell/webview2/host_handler.hpp"
#include "shell/webview2/strings.hpp"

namespace vantorin::shell::webview2 {

namespace {

bool allowed(ICoreWebView2NavigationStartingEventArgs* args) {
  auto uri = take_string([&](LPWSTR* out) { return args->get_Uri(out); });
  return uri && is_local_page_uri(*uri);
}

}  // namespace

Result<void> connect_navigation_policy(Host& host) {
  EventToken token{};
  auto page = make_host_handler<ICoreWebView2NavigationStartingEventHandler>(
      host, [](Host& host, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        if (!args) return E_POINTER;
        if (!allowed(args)) return args->put_Cancel(TRUE);
        forget_listeners(host.events);
        return S_OK;
      });
  auto frame = make_handler<ICoreWebView2NavigationStartingEventHandler>(
      [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        if (!args) return E_POINTER;
        return allowed(args) ? S_OK : args->put_Cancel(TRUE);
      });
  auto window = make_handler<ICoreWebView2NewWindowRequestedEventHandler>(
      [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
        return args ? args->put_Handled(TRUE) : E_POINTER;
      });
  for (HRESULT added : {host.view->add_NavigationStarting(page.get(), &token),
                        host.view->add_FrameNavigationStarting(frame.get(), &token),
                        host.view->add_NewWindowRequested(window.get(), &token)}) {
    if (FAILED(added)) return fail(context("ligando a política de navegação", platform::com_error(added)));
  }
  return {};
}

Result<void> apply_settings(Host& host) {
  platform::ComPtr<ICoreWebView2Settings> settings;
  if (HRESULT got = host.view->get_Settings(settings.out()); FAILED(got) || !settings) {
    return fail(context("lendo as configurações do WebView2", platform::com_error(FAILED(got) ? got : E_POINTER)));
  }
  // The page's bridge is the web message channel; everything a browser adds around a page is off.
  settings->put_IsScriptEnabled(TRUE);
  settings->put_IsWebMessageEnabled(TRUE);
  settings->put_AreDevToolsEnabled(FALSE);
  settings->put_AreDefaultContextMenusEnabled(FALSE);
  settings->put_IsZoomControlEnabled(FALSE);
  settings->put_IsStatusBarEnabled(FALSE);
  settings->put_AreHostObjectsAllowed(FALSE);
  return stop_browser_keys(host, settings.get());
}

}  // namespace vantorin::shell::webview2
