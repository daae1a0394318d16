// The web view and its settings: what the host asks (navigation, document scripts, scripts to
// run, resource filters, messages to the page, settings) is recorded; the events it registers
// for are raised when the test drives the page.

#include "engine_state.hpp"
#include "ui_queue.hpp"

namespace vantorin::test_engine {

namespace {

using nlohmann::json;

struct WebView final : ComObject<wv::ICoreWebView2> {
  HRESULT STDMETHODCALLTYPE get_Settings(wv::ICoreWebView2Settings** out) override {
    if (!out) return E_POINTER;
    *out = make_settings();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* out) override { return hand_out(engine().source, out); }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    if (!uri) return E_INVALIDARG;
    record("navigate", {{"uri", text_of(uri)}});
    post_to_ui([target = std::wstring(uri)] { start_navigation(target, true); });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) override {
    record("navigate_to_string", {{"html", text_of(html)}});
    post_to_ui([] { start_navigation(L"about:blank", true); });
    return S_OK;
  }

  // The handlers this engine raises, and every other kind held until Close.
  template <class Handler>
  HRESULT add(const char* event, Handlers<Handler>& list, Handler* handler, wv::EventToken* token) {
    record("add_handler", {{"event", event}});
    if (!host_object_answers(handler, event)) return E_NOINTERFACE;
    return list.add(handler, token, engine().next_token);
  }
  static HRESULT drop(wv::EventToken token) { return engine().other_handlers.remove(token); }

  HRESULT STDMETHODCALLTYPE add_NavigationStarting(wv::ICoreWebView2NavigationStartingEventHandler* h,
                                                   wv::EventToken* token) override {
    return add("NavigationStarting", engine().navigation_starting, h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(wv::EventToken token) override {
    return engine().navigation_starting.remove(token);
  }
  HRESULT STDMETHODCALLTYPE add_ContentLoading(wv::ICoreWebView2ContentLoadingEventHandler* h,
                                               wv::EventToken* token) override {
    return hold_handler("ContentLoading", h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_ContentLoading(wv::EventToken token) override { return drop(token); }
  HRESULT STDMETHODCALLTYPE add_SourceChanged(wv::ICoreWebView2SourceChangedEventHandler* h,
                                              wv::EventToken* token) override {
    return hold_handler("SourceChanged", h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_SourceChanged(wv::EventToken token) override { return drop(token); }
  HRESULT STDMETHODCALLTYPE add_HistoryChanged(wv::ICoreWebView2HistoryChangedEventHandler* h,
                                               wv::EventToken* token) override {
    return hold_handler("HistoryChanged", h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_HistoryChanged(wv::EventToken token) override { return drop(token); }
  HRESULT STDMETHODCALLTYPE add_NavigationCompleted(wv::ICoreWebView2NavigationCompletedEventHandler* h,
                                                    wv::EventToken* token) override {
    return hold_handler("NavigationCompleted", h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(wv::EventToken token) override { return drop(token); }
  HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(wv::ICoreWebView2NavigationStartingEventHandler* h,
                                                        wv::EventToken* token) override {
    return hold_handler("FrameNavigationStarting", h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(wv::EventToken token) override { return drop(token); }
  HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(wv::ICoreWebView2NavigationCompletedEventHandler* h,
                                                         wv::EventToken* token) override {
    return hold_handler("FrameNavigationCompleted", h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(wv::EventToken token) override { return drop(token); }
  HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(wv::ICoreWebView2ScriptDialogOpeningEventHandler* h,
                                                    wv::EventToken* token) override {
    return hold_handler("ScriptDialogOpening", h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(wv::EventToken token) override { return drop(token); }
  HRESULT STDMETHODCALLTYPE add_PermissionRequested(wv::ICoreWebView2PermissionRequestedEventHandler* h,
                                                    wv::EventToken* token) override {
    return hold_handler("PermissionRequested", h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_PermissionRequested(wv::EventToken token) override { return drop(token); }
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(wv::ICoreWebView2ProcessFailedEventHandler* h,
                                              wv::EventToken* token) override {
    return add("ProcessFailed", engine().process_failed, h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_ProcessFailed(wv::EventToken token) override {
    return engine().process_failed.remove(token);
  }

  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, wv::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override {
    if (!script) return E_INVALIDARG;
    const std::wstring id = std::to_wstring(++engine().next_script_id);
    record("add_script", {{"id", text_of(id.c_str())}, {"script", text_of(script)}});
    if (!host_object_answers(handler, "AddScriptToExecuteOnDocumentCreated")) return E_NOINTERFACE;
    if (handler) {
      handler->AddRef();
      post_to_ui([handler, id] {
        handler->Invoke(S_OK, id.c_str());
        handler->Release();
      });
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override {
    record("remove_script", {{"id", text_of(id)}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                          wv::ICoreWebView2ExecuteScriptCompletedHandler* handler) override {
    if (!script) return E_INVALIDARG;
    record("execute_script", {{"script", text_of(script)}});
    if (!host_object_answers(handler, "ExecuteScript")) return E_NOINTERFACE;
    // Nothing runs the script here: its result is that of a script without a value.
    if (handler) {
      handler->AddRef();
      post_to_ui([handler] {
        handler->Invoke(S_OK, L"null");
        handler->Release();
      });
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CapturePreview(wv::CapturePreviewImageFormat, IStream*,
                                           wv::ICoreWebView2CapturePreviewCompletedHandler*) override {
    record("capture_preview");
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Reload() override {
    record("reload");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR text) override {
    if (!text) return E_INVALIDARG;
    if (!web_messages_enabled()) return E_ACCESSDENIED;
    const json parsed = json::parse(text_of(text), nullptr, false);
    if (parsed.is_discarded()) {
      record("post_json", {{"invalid_json", text_of(text)}});
      return E_INVALIDARG;
    }
    record("post_json", {{"message", parsed}});
    // A batch of events is acknowledged as the host's page acknowledges it, once it has drawn.
    if (parsed.is_object() && parsed.contains("events") && parsed.contains("batch")) {
      acknowledge_batch_later(parsed["batch"]);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override {
    if (!text) return E_INVALIDARG;
    if (!web_messages_enabled()) return E_ACCESSDENIED;
    record("post_string", {{"text", text_of(text)}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(wv::ICoreWebView2WebMessageReceivedEventHandler* h,
                                                   wv::EventToken* token) override {
    return add("WebMessageReceived", engine().web_message_received, h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(wv::EventToken token) override {
    return engine().web_message_received.remove(token);
  }
  HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(
      LPCWSTR method, LPCWSTR, wv::ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*) override {
    record("devtools_protocol", {{"method", text_of(method)}});
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* out) override {
    if (!out) return E_POINTER;
    *out = GetCurrentProcessId();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* out) override { return no(out); }
  HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* out) override { return no(out); }
  HRESULT STDMETHODCALLTYPE GoBack() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GoForward() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(
      LPCWSTR, wv::ICoreWebView2DevToolsProtocolEventReceiver** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Stop() override {
    record("stop");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(wv::ICoreWebView2NewWindowRequestedEventHandler* h,
                                                   wv::EventToken* token) override {
    return add("NewWindowRequested", engine().new_window_requested, h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(wv::EventToken token) override {
    return engine().new_window_requested.remove(token);
  }
  HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(wv::ICoreWebView2DocumentTitleChangedEventHandler* h,
                                                     wv::EventToken* token) override {
    return hold_handler("DocumentTitleChanged", h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(wv::EventToken token) override { return drop(token); }
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* out) override { return hand_out(L"", out); }
  HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT*) override {
    record("add_host_object", {{"name", text_of(name)}});
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override {
    record("open_devtools");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(
      wv::ICoreWebView2ContainsFullScreenElementChangedEventHandler* h, wv::EventToken* token) override {
    return hold_handler("ContainsFullScreenElementChanged", h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged(wv::EventToken token) override {
    return drop(token);
  }
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* out) override { return no(out); }
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(wv::ICoreWebView2WebResourceRequestedEventHandler* h,
                                                     wv::EventToken* token) override {
    return add("WebResourceRequested", engine().web_resource_requested, h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(wv::EventToken token) override {
    return engine().web_resource_requested.remove(token);
  }
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, wv::WebResourceContext context) override {
    record("add_filter", {{"uri", text_of(uri)}, {"context", static_cast<int>(context)}});
    if (!uri) return E_INVALIDARG;
    engine().filters.push_back({uri, context});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR uri, wv::WebResourceContext context) override {
    record("remove_filter", {{"uri", text_of(uri)}, {"context", static_cast<int>(context)}});
    auto& filters = engine().filters;
    for (auto it = filters.begin(); it != filters.end(); ++it) {
      if (uri && it->uri_wildcard == uri && it->context == context) {
        filters.erase(it);
        return S_OK;
      }
    }
    return E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(wv::ICoreWebView2WindowCloseRequestedEventHandler* h,
                                                     wv::EventToken* token) override {
    return hold_handler("WindowCloseRequested", h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(wv::EventToken token) override { return drop(token); }

  static HRESULT no(BOOL* out) {
    if (!out) return E_POINTER;
    *out = FALSE;
    return S_OK;
  }
  static bool web_messages_enabled() {
    const auto found = engine().settings.find("IsWebMessageEnabled");
    return found == engine().settings.end() || found->second;
  }
};

// Every setting defaults to TRUE; each put is recorded under the setting's name.
struct Settings final : ComObject<wv::ICoreWebView2Settings> {
  static HRESULT get(const char* name, BOOL* out) {
    if (!out) return E_POINTER;
    const auto found = engine().settings.find(name);
    *out = found == engine().settings.end() || found->second;
    return S_OK;
  }
  static HRESULT put(const char* name, BOOL value) {
    engine().settings[name] = value != FALSE;
    record("setting", {{"name", name}, {"value", value != FALSE}});
    return S_OK;
  }
#define VANTORIN_ENGINE_SETTING(Name)                                                   \
  HRESULT STDMETHODCALLTYPE get_##Name(BOOL* out) override { return get(#Name, out); } \
  HRESULT STDMETHODCALLTYPE put_##Name(BOOL value) override { return put(#Name, value); }
  VANTORIN_ENGINE_SETTING(IsScriptEnabled)
  VANTORIN_ENGINE_SETTING(IsWebMessageEnabled)
  VANTORIN_ENGINE_SETTING(AreDefaultScriptDialogsEnabled)
  VANTORIN_ENGINE_SETTING(IsStatusBarEnabled)
  VANTORIN_ENGINE_SETTING(AreDevToolsEnabled)
  VANTORIN_ENGINE_SETTING(AreDefaultContextMenusEnabled)
  VANTORIN_ENGINE_SETTING(AreHostObjectsAllowed)
  VANTORIN_ENGINE_SETTING(IsZoomControlEnabled)
  VANTORIN_ENGINE_SETTING(IsBuiltInErrorPageEnabled)
#undef VANTORIN_ENGINE_SETTING
};

}  // namespace

wv::ICoreWebView2* make_web_view() { return new WebView; }
wv::ICoreWebView2Settings* make_settings() { return new Settings; }

}  // namespace vantorin::test_engine
