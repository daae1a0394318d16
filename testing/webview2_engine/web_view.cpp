// The web view and its settings: what the host asks (navigation, document scripts, scripts to
// run, resource filters, messages to the page, settings) is recorded; the events it registers
// for are raised when the test drives the page.

#include "engine_state.hpp"
#include "ui_queue.hpp"

namespace vantorin::test_engine {

namespace {

using nlohmann::json;

// Most methods only record the call and return S_OK. Completions and navigations go through
// post_to_ui, so host handlers run later from the UI thread's message loop, never inside the
// host's own call.
struct WebView final : ComObject<WebView, wv::ICoreWebView2> {
  static const wv::ICoreWebView2Vtbl table;

  // Each call makes a new Settings object. Boolean values live in engine().settings and are shared
  // by all of them, but each object keeps its own user agent.
  HRESULT get_Settings(wv::ICoreWebView2Settings** out) {
    if (!out) return E_POINTER;
    *out = make_settings();
    return S_OK;
  }
  HRESULT get_Source(LPWSTR* out) { return hand_out(engine().source, out); }
  HRESULT Navigate(LPCWSTR uri) {
    if (!uri) return E_INVALIDARG;
    record("navigate", {{"uri", text_of(uri)}});
    // The target is copied into a std::wstring because the caller's string need not outlive this
    // call; navigation starts only once the message loop runs the task.
    post_to_ui([target = std::wstring(uri)] { start_navigation(target, true); });
    return S_OK;
  }
  HRESULT NavigateToString(LPCWSTR html) {
    record("navigate_to_string", {{"html", text_of(html)}});
    // The HTML is recorded but never loaded; navigation proceeds as if to about:blank.
    post_to_ui([] { start_navigation(L"about:blank", true); });
    return S_OK;
  }

  // The handlers this engine raises, and every other kind held until Close.
  template <class Handler>
  HRESULT add(const char* event, Handlers<Handler>& list, Handler* handler, wv::EventRegistrationToken* token) {
    // The attempt is recorded before the interface check, so a refused handler still shows in the
    // record.
    record("add_handler", {{"event", event}});
    if (!host_object_answers(handler, event)) return E_NOINTERFACE;
    // The token comes from engine().next_token, which is handed to every list this method fills.
    return list.add(handler, token, engine().next_token);
  }
  // Used by every remove_ method for the kinds held until Close; it looks only in other_handlers,
  // so a token from one of the raised lists is not found here.
  static HRESULT drop(wv::EventRegistrationToken token) { return engine().other_handlers.remove(token); }

  HRESULT add_NavigationStarting(wv::ICoreWebView2NavigationStartingEventHandler* h,
                                                   wv::EventRegistrationToken* token) {
    return add("NavigationStarting", engine().navigation_starting, h, token);
  }
  HRESULT remove_NavigationStarting(wv::EventRegistrationToken token) {
    // Looks only in navigation_starting; a token issued for another event is not removed here.
    return engine().navigation_starting.remove(token);
  }
  HRESULT add_ContentLoading(wv::ICoreWebView2ContentLoadingEventHandler* h,
                                               wv::EventRegistrationToken* token) {
    return hold_handler("ContentLoading", h, token);
  }
  HRESULT remove_ContentLoading(wv::EventRegistrationToken token) { return drop(token); }
  HRESULT add_SourceChanged(wv::ICoreWebView2SourceChangedEventHandler* h,
                                              wv::EventRegistrationToken* token) {
    return hold_handler("SourceChanged", h, token);
  }
  HRESULT remove_SourceChanged(wv::EventRegistrationToken token) { return drop(token); }
  HRESULT add_HistoryChanged(wv::ICoreWebView2HistoryChangedEventHandler* h,
                                               wv::EventRegistrationToken* token) {
    return hold_handler("HistoryChanged", h, token);
  }
  HRESULT remove_HistoryChanged(wv::EventRegistrationToken token) { return drop(token); }
  HRESULT add_NavigationCompleted(wv::ICoreWebView2NavigationCompletedEventHandler* h,
                                                    wv::EventRegistrationToken* token) {
    return hold_handler("NavigationCompleted", h, token);
  }
  HRESULT remove_NavigationCompleted(wv::EventRegistrationToken token) { return drop(token); }
  HRESULT add_FrameNavigationStarting(wv::ICoreWebView2NavigationStartingEventHandler* h,
                                                        wv::EventRegistrationToken* token) {
    return hold_handler("FrameNavigationStarting", h, token);
  }
  HRESULT remove_FrameNavigationStarting(wv::EventRegistrationToken token) { return drop(token); }
  HRESULT add_FrameNavigationCompleted(wv::ICoreWebView2NavigationCompletedEventHandler* h,
                                                         wv::EventRegistrationToken* token) {
    return hold_handler("FrameNavigationCompleted", h, token);
  }
  HRESULT remove_FrameNavigationCompleted(wv::EventRegistrationToken token) { return drop(token); }
  HRESULT add_ScriptDialogOpening(wv::ICoreWebView2ScriptDialogOpeningEventHandler* h,
                                                    wv::EventRegistrationToken* token) {
    return hold_handler("ScriptDialogOpening", h, token);
  }
  HRESULT remove_ScriptDialogOpening(wv::EventRegistrationToken token) { return drop(token); }
  HRESULT add_PermissionRequested(wv::ICoreWebView2PermissionRequestedEventHandler* h,
                                                    wv::EventRegistrationToken* token) {
    return hold_handler("PermissionRequested", h, token);
  }
  HRESULT remove_PermissionRequested(wv::EventRegistrationToken token) { return drop(token); }
  HRESULT add_ProcessFailed(wv::ICoreWebView2ProcessFailedEventHandler* h,
                                              wv::EventRegistrationToken* token) {
    return add("ProcessFailed", engine().process_failed, h, token);
  }
  HRESULT remove_ProcessFailed(wv::EventRegistrationToken token) {
    return engine().process_failed.remove(token);
  }

  HRESULT AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, wv::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
    if (!script) return E_INVALIDARG;
    // The counter is advanced before any check, so a call later refused with E_NOINTERFACE still
    // uses up an id.
    const std::wstring id = std::to_wstring(++engine().next_script_id);
    record("add_script", {{"id", text_of(id.c_str())}, {"script", text_of(script)}});
    if (!host_object_answers(handler, "AddScriptToExecuteOnDocumentCreated")) return E_NOINTERFACE;
    if (handler) {
      // The reference keeps the handler alive until the deferred completion has invoked it; that
      // completion releases it exactly once, right after Invoke.
      abi::add_ref(handler);
      auto complete = [handler, id] {
        // window_alive records whether engine().parent is still a window when the completion
        // finally runs, which shows completions arriving after the host has torn down.
        record("script_completed", {{"id", text_of(id.c_str())}, {"window_alive", IsWindow(engine().parent) != FALSE}});
        // The lambda owns its copy of id, so c_str() stays valid for the whole Invoke.
        handler->lpVtbl->Invoke(handler, S_OK, id.c_str());
        abi::release(handler);
      };
      // With hold_script_completions set, the completion waits in held_completions instead of
      // being posted, and runs only when something takes it from that list.
      if (engine().hold_script_completions) engine().held_completions.push_back(std::move(complete));
      else post_to_ui(std::move(complete));
    }
    return S_OK;
  }
  HRESULT RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
    record("remove_script", {{"id", text_of(id)}});
    return S_OK;
  }
  HRESULT ExecuteScript(LPCWSTR script,
                                          wv::ICoreWebView2ExecuteScriptCompletedHandler* handler) {
    if (!script) return E_INVALIDARG;
    record("execute_script", {{"script", text_of(script)}});
    if (!host_object_answers(handler, "ExecuteScript")) return E_NOINTERFACE;
    // Nothing runs the script here: its result is that of a script without a value.
    if (handler) {
      // The same add_ref and release pairing as in AddScriptToExecuteOnDocumentCreated keeps the
      // handler alive across the post.
      abi::add_ref(handler);
      post_to_ui([handler] {
        handler->lpVtbl->Invoke(handler, S_OK, L"null");
        abi::release(handler);
      });
    }
    return S_OK;
  }
  HRESULT CapturePreview(wv::COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT, IStream*,
                                           wv::ICoreWebView2CapturePreviewCompletedHandler*) {
    // The completion handler is never called; the host sees only the E_NOTIMPL result.
    record("capture_preview");
    return E_NOTIMPL;
  }
  HRESULT Reload() {
    record("reload");
    return S_OK;
  }
  HRESULT PostWebMessageAsJson(LPCWSTR text) {
    if (!text) return E_INVALIDARG;
    // Refused only when IsWebMessageEnabled was explicitly put to FALSE; a setting never written
    // counts as enabled.
    if (!web_messages_enabled()) return E_ACCESSDENIED;
    // With a null callback and allow_exceptions false, bad text yields a discarded value instead
    // of throwing, so invalid JSON is recorded and answered with E_INVALIDARG.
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
  HRESULT PostWebMessageAsString(LPCWSTR text) {
    if (!text) return E_INVALIDARG;
    if (!web_messages_enabled()) return E_ACCESSDENIED;
    record("post_string", {{"text", text_of(text)}});
    return S_OK;
  }
  HRESULT add_WebMessageReceived(wv::ICoreWebView2WebMessageReceivedEventHandler* h,
                                                   wv::EventRegistrationToken* token) {
    return add("WebMessageReceived", engine().web_message_received, h, token);
  }
  HRESULT remove_WebMessageReceived(wv::EventRegistrationToken token) {
    return engine().web_message_received.remove(token);
  }
  HRESULT CallDevToolsProtocolMethod(
      LPCWSTR method, LPCWSTR, wv::ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*) {
    record("devtools_protocol", {{"method", text_of(method)}});
    return E_NOTIMPL;
  }
  HRESULT get_BrowserProcessId(UINT32* out) {
    if (!out) return E_POINTER;
    *out = GetCurrentProcessId();
    return S_OK;
  }
  // History is always empty, so going back or forward is never possible.
  HRESULT get_CanGoBack(BOOL* out) { return no(out); }
  HRESULT get_CanGoForward(BOOL* out) { return no(out); }
  // Navigating history does nothing and is not recorded.
  HRESULT GoBack() { return S_OK; }
  HRESULT GoForward() { return S_OK; }
  HRESULT GetDevToolsProtocolEventReceiver(
      LPCWSTR, wv::ICoreWebView2DevToolsProtocolEventReceiver** out) {
    // The out pointer is cleared so the caller never reads an uninitialized receiver.
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT Stop() {
    record("stop");
    return S_OK;
  }
  HRESULT add_NewWindowRequested(wv::ICoreWebView2NewWindowRequestedEventHandler* h,
                                                   wv::EventRegistrationToken* token) {
    return add("NewWindowRequested", engine().new_window_requested, h, token);
  }
  HRESULT remove_NewWindowRequested(wv::EventRegistrationToken token) {
    return engine().new_window_requested.remove(token);
  }
  HRESULT add_DocumentTitleChanged(wv::ICoreWebView2DocumentTitleChangedEventHandler* h,
                                                     wv::EventRegistrationToken* token) {
    return hold_handler("DocumentTitleChanged", h, token);
  }
  HRESULT remove_DocumentTitleChanged(wv::EventRegistrationToken token) { return drop(token); }
  // The title is always empty, and there is no title change to report.
  HRESULT get_DocumentTitle(LPWSTR* out) { return hand_out(L"", out); }
  HRESULT AddHostObjectToScript(LPCWSTR name, VARIANT*) {
    // The name is recorded, but host objects are not supported.
    record("add_host_object", {{"name", text_of(name)}});
    return E_NOTIMPL;
  }
  // Not recorded, unlike AddHostObjectToScript.
  HRESULT RemoveHostObjectFromScript(LPCWSTR) { return E_NOTIMPL; }
  HRESULT OpenDevToolsWindow() {
    record("open_devtools");
    return S_OK;
  }
  HRESULT add_ContainsFullScreenElementChanged(
      wv::ICoreWebView2ContainsFullScreenElementChangedEventHandler* h, wv::EventRegistrationToken* token) {
    return hold_handler("ContainsFullScreenElementChanged", h, token);
  }
  HRESULT remove_ContainsFullScreenElementChanged(wv::EventRegistrationToken token) {
    return drop(token);
  }
  HRESULT get_ContainsFullScreenElement(BOOL* out) { return no(out); }
  HRESULT add_WebResourceRequested(wv::ICoreWebView2WebResourceRequestedEventHandler* h,
                                                     wv::EventRegistrationToken* token) {
    return add("WebResourceRequested", engine().web_resource_requested, h, token);
  }
  HRESULT remove_WebResourceRequested(wv::EventRegistrationToken token) {
    return engine().web_resource_requested.remove(token);
  }
  HRESULT AddWebResourceRequestedFilter(LPCWSTR uri, wv::COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    record("add_filter", {{"uri", text_of(uri)}, {"context", static_cast<int>(context)}});
    if (!uri) return E_INVALIDARG;
    // Filters are appended as given; adding the same pair twice keeps two entries.
    engine().filters.push_back({uri, context});
    return S_OK;
  }
  HRESULT RemoveWebResourceRequestedFilter(LPCWSTR uri, wv::COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    record("remove_filter", {{"uri", text_of(uri)}, {"context", static_cast<int>(context)}});
    auto& filters = engine().filters;
    for (auto it = filters.begin(); it != filters.end(); ++it) {
      // A filter matches only on the exact URI text and the same context. Only the first match is
      // erased, so a pair added twice needs two removals. A null URI, or no match, gives
      // E_INVALIDARG.
      if (uri && it->uri_wildcard == uri && it->context == context) {
        filters.erase(it);
        return S_OK;
      }
    }
    return E_INVALIDARG;
  }
  HRESULT add_WindowCloseRequested(wv::ICoreWebView2WindowCloseRequestedEventHandler* h,
                                                     wv::EventRegistrationToken* token) {
    return hold_handler("WindowCloseRequested", h, token);
  }
  HRESULT remove_WindowCloseRequested(wv::EventRegistrationToken token) { return drop(token); }

  // Shared by the BOOL getters whose answer is always FALSE.
  static HRESULT no(BOOL* out) {
    if (!out) return E_POINTER;
    *out = FALSE;
    return S_OK;
  }
  static bool web_messages_enabled() {
    const auto found = engine().settings.find("IsWebMessageEnabled");
    // A missing entry reads as TRUE, matching the default that Settings::get gives.
    return found == engine().settings.end() || found->second;
  }
};

// Each entry must sit at the position of the method with the same name in ICoreWebView2Vtbl, after
// the IUnknown entries. An entry out of order would send a host's call to the wrong method.
const wv::ICoreWebView2Vtbl WebView::table{
    ENGINE_UNKNOWN_ENTRIES(WebView),
    slot<&WebView::get_Settings>,
    slot<&WebView::get_Source>,
    slot<&WebView::Navigate>,
    slot<&WebView::NavigateToString>,
    slot<&WebView::add_NavigationStarting>,
    slot<&WebView::remove_NavigationStarting>,
    slot<&WebView::add_ContentLoading>,
    slot<&WebView::remove_ContentLoading>,
    slot<&WebView::add_SourceChanged>,
    slot<&WebView::remove_SourceChanged>,
    slot<&WebView::add_HistoryChanged>,
    slot<&WebView::remove_HistoryChanged>,
    slot<&WebView::add_NavigationCompleted>,
    slot<&WebView::remove_NavigationCompleted>,
    slot<&WebView::add_FrameNavigationStarting>,
    slot<&WebView::remove_FrameNavigationStarting>,
    slot<&WebView::add_FrameNavigationCompleted>,
    slot<&WebView::remove_FrameNavigationCompleted>,
    slot<&WebView::add_ScriptDialogOpening>,
    slot<&WebView::remove_ScriptDialogOpening>,
    slot<&WebView::add_PermissionRequested>,
    slot<&WebView::remove_PermissionRequested>,
    slot<&WebView::add_ProcessFailed>,
    slot<&WebView::remove_ProcessFailed>,
    slot<&WebView::AddScriptToExecuteOnDocumentCreated>,
    slot<&WebView::RemoveScriptToExecuteOnDocumentCreated>,
    slot<&WebView::ExecuteScript>,
    slot<&WebView::CapturePreview>,
    slot<&WebView::Reload>,
    slot<&WebView::PostWebMessageAsJson>,
    slot<&WebView::PostWebMessageAsString>,
    slot<&WebView::add_WebMessageReceived>,
    slot<&WebView::remove_WebMessageReceived>,
    slot<&WebView::CallDevToolsProtocolMethod>,
    slot<&WebView::get_BrowserProcessId>,
    slot<&WebView::get_CanGoBack>,
    slot<&WebView::get_CanGoForward>,
    slot<&WebView::GoBack>,
    slot<&WebView::GoForward>,
    slot<&WebView::GetDevToolsProtocolEventReceiver>,
    slot<&WebView::Stop>,
    slot<&WebView::add_NewWindowRequested>,
    slot<&WebView::remove_NewWindowRequested>,
    slot<&WebView::add_DocumentTitleChanged>,
    slot<&WebView::remove_DocumentTitleChanged>,
    slot<&WebView::get_DocumentTitle>,
    slot<&WebView::AddHostObjectToScript>,
    slot<&WebView::RemoveHostObjectFromScript>,
    slot<&WebView::OpenDevToolsWindow>,
    slot<&WebView::add_ContainsFullScreenElementChanged>,
    slot<&WebView::remove_ContainsFullScreenElementChanged>,
    slot<&WebView::get_ContainsFullScreenElement>,
    slot<&WebView::add_WebResourceRequested>,
    slot<&WebView::remove_WebResourceRequested>,
    slot<&WebView::AddWebResourceRequestedFilter>,
    slot<&WebView::RemoveWebResourceRequestedFilter>,
    slot<&WebView::add_WindowCloseRequested>,
    slot<&WebView::remove_WindowCloseRequested>,
};

// Every setting defaults to TRUE; each put is recorded under the setting's name. One object
// answers ICoreWebView2Settings, Settings2 and Settings3 (each derives from the one before), or not
// Settings3 when the engine plays a runtime older than it.
struct Settings final : ComObject<Settings, wv::ICoreWebView2Settings3> {
  static const wv::ICoreWebView2Settings3Vtbl table;
  // Held per object and not in engine().settings, so a user agent put on one Settings object is
  // not seen through another.
  std::wstring user_agent = L"Mozilla/5.0 (Windows NT 10.0; Win64; x64) VantorinTestEngine";

  bool answers(REFIID iid) const {
    // Settings3 is refused when the engine plays an older runtime; the other interfaces are always
    // answered.
    if (iid == test_engine::iid<wv::ICoreWebView2Settings3>) return !engine().without_settings3;
    return iid == IID_IUnknown || iid == test_engine::iid<wv::ICoreWebView2Settings> ||
           iid == test_engine::iid<wv::ICoreWebView2Settings2>;
  }
  // A name never put reads TRUE, so every boolean setting starts out enabled.
  static HRESULT get(const char* name, BOOL* out) {
    if (!out) return E_POINTER;
    const auto found = engine().settings.find(name);
    *out = found == engine().settings.end() || found->second;
    return S_OK;
  }
  static HRESULT put(const char* name, BOOL value) {
    // Any nonzero BOOL is stored and recorded as true; for example, putting 2 records true.
    engine().settings[name] = value != FALSE;
    record("setting", {{"name", name}, {"value", value != FALSE}});
    return S_OK;
  }
// #Name makes the map key the method's own suffix, for example "IsWebMessageEnabled", the key that
// web_messages_enabled reads.
#define VANTORIN_ENGINE_SETTING(Name)                           \
  HRESULT get_##Name(BOOL* out) { return get(#Name, out); }     \
  HRESULT put_##Name(BOOL value) { return put(#Name, value); }
  VANTORIN_ENGINE_SETTING(IsScriptEnabled)
  VANTORIN_ENGINE_SETTING(IsWebMessageEnabled)
  VANTORIN_ENGINE_SETTING(AreDefaultScriptDialogsEnabled)
  VANTORIN_ENGINE_SETTING(IsStatusBarEnabled)
  VANTORIN_ENGINE_SETTING(AreDevToolsEnabled)
  VANTORIN_ENGINE_SETTING(AreDefaultContextMenusEnabled)
  VANTORIN_ENGINE_SETTING(AreHostObjectsAllowed)
  VANTORIN_ENGINE_SETTING(IsZoomControlEnabled)
  VANTORIN_ENGINE_SETTING(IsBuiltInErrorPageEnabled)
  VANTORIN_ENGINE_SETTING(AreBrowserAcceleratorKeysEnabled)
#undef VANTORIN_ENGINE_SETTING
  HRESULT get_UserAgent(LPWSTR* out) { return hand_out(user_agent, out); }
  HRESULT put_UserAgent(LPCWSTR value) {
    // The value is recorded before take_text runs, so the record holds the request whatever
    // take_text returns.
    record("setting", {{"name", "UserAgent"}, {"value", text_of(value)}});
    return take_text(user_agent, value);
  }
};

#define VANTORIN_ENGINE_SETTING_ENTRIES(Name) slot<&Settings::get_##Name>, slot<&Settings::put_##Name>
// The order follows the interface chain: the Settings getters and putters, then UserAgent from
// Settings2, then AreBrowserAcceleratorKeysEnabled from Settings3. That is why the UserAgent pair
// sits between the boolean entries.
const wv::ICoreWebView2Settings3Vtbl Settings::table{
    ENGINE_UNKNOWN_ENTRIES(Settings),
    VANTORIN_ENGINE_SETTING_ENTRIES(IsScriptEnabled),
    VANTORIN_ENGINE_SETTING_ENTRIES(IsWebMessageEnabled),
    VANTORIN_ENGINE_SETTING_ENTRIES(AreDefaultScriptDialogsEnabled),
    VANTORIN_ENGINE_SETTING_ENTRIES(IsStatusBarEnabled),
    VANTORIN_ENGINE_SETTING_ENTRIES(AreDevToolsEnabled),
    VANTORIN_ENGINE_SETTING_ENTRIES(AreDefaultContextMenusEnabled),
    VANTORIN_ENGINE_SETTING_ENTRIES(AreHostObjectsAllowed),
    VANTORIN_ENGINE_SETTING_ENTRIES(IsZoomControlEnabled),
    VANTORIN_ENGINE_SETTING_ENTRIES(IsBuiltInErrorPageEnabled),
    slot<&Settings::get_UserAgent>,
    slot<&Settings::put_UserAgent>,
    VANTORIN_ENGINE_SETTING_ENTRIES(AreBrowserAcceleratorKeysEnabled),
};
#undef VANTORIN_ENGINE_SETTING_ENTRIES

}  // namespace

// Each call makes a new web view; all of them share the one engine() state.
wv::ICoreWebView2* make_web_view() { return (new WebView)->pointer(); }
// Hands out the base Settings interface; the host can query for Settings2 or Settings3 through
// answers.
wv::ICoreWebView2Settings* make_settings() { return (new Settings)->as<wv::ICoreWebView2Settings>(); }

}  // namespace vantorin::test_engine
