#pragma once
// The binary interface of the WebView2 runtime as this host uses it, declared here because the
// build has no SDK: COM interfaces (each vtable in slot order, every earlier slot present), their
// interface identifiers, the plain types they pass, and the creation export of the runtime's
// client DLL. Interface and method names are the runtime's own identifiers, so that each slot can
// be checked against its documentation; the plain types have names of ours.
//
// Rules of the ABI kept by every declaration: every method is __stdcall and returns HRESULT;
// strings passed in are borrowed for the call, strings handed out are CoTaskMemAlloc'd and freed
// by the receiver with CoTaskMemFree; interface pointers handed out are AddRef'd, those passed into
// a handler's Invoke are borrowed. RECT and Color travel by value. Interfaces the host neither
// calls nor implements appear only as incomplete types of the parameters that carry them. The
// interface identifiers are in webview2_iids.hpp.

#include <windows.h>
#include <objidl.h>
#include <unknwn.h>

#include <cstdint>

namespace vantorin::shell::webview2 {

// ---- plain types (all enumerations are 32 bits) ----

// One registration of an event handler; add_* hands it out, remove_* takes it back.
struct EventToken {
  std::int64_t value;
};

// A colour in the runtime's byte order: alpha first. Only alpha 0 or 255 is accepted.
struct Color {
  BYTE a;
  BYTE r;
  BYTE g;
  BYTE b;
};
static_assert(sizeof(Color) == 4);

enum class WebResourceContext : std::int32_t {
  all = 0,
  document = 1,
  stylesheet = 2,
  image = 3,
  media = 4,
  font = 5,
  script = 6,
  xml_http_request = 7,
  fetch = 8,
  text_track = 9,
  event_source = 10,
  websocket = 11,
  manifest = 12,
  signed_exchange = 13,
  ping = 14,
  csp_violation_report = 15,
  other = 16,
};

enum class MoveFocusReason : std::int32_t { programmatic = 0, next = 1, previous = 2 };

enum class ProcessFailedKind : std::int32_t {
  browser_process_exited = 0,
  render_process_exited = 1,
  render_process_unresponsive = 2,
  frame_render_process_exited = 3,
  utility_process_exited = 4,
  sandbox_helper_process_exited = 5,
  gpu_process_exited = 6,
  ppapi_plugin_process_exited = 7,
  ppapi_broker_process_exited = 8,
  unknown_process_exited = 9,
};

enum class CapturePreviewImageFormat : std::int32_t { png = 0, jpeg = 1 };

enum class KeyEventKind : std::int32_t { key_down = 0, key_up = 1, system_key_down = 2, system_key_up = 3 };

// The key's repeat count, scan code and flags; the host never reads it.
struct PhysicalKeyStatus;

// ---- interfaces that only travel as parameters ----

struct ICoreWebView2NewBrowserVersionAvailableEventHandler;
struct ICoreWebView2ZoomFactorChangedEventHandler;
struct ICoreWebView2MoveFocusRequestedEventHandler;
struct ICoreWebView2FocusChangedEventHandler;
struct ICoreWebView2ContentLoadingEventHandler;
struct ICoreWebView2SourceChangedEventHandler;
struct ICoreWebView2HistoryChangedEventHandler;
struct ICoreWebView2NavigationCompletedEventHandler;
struct ICoreWebView2ScriptDialogOpeningEventHandler;
struct ICoreWebView2PermissionRequestedEventHandler;
struct ICoreWebView2ExecuteScriptCompletedHandler;
struct ICoreWebView2CapturePreviewCompletedHandler;
struct ICoreWebView2CallDevToolsProtocolMethodCompletedHandler;
struct ICoreWebView2DevToolsProtocolEventReceiver;
struct ICoreWebView2DocumentTitleChangedEventHandler;
struct ICoreWebView2ContainsFullScreenElementChangedEventHandler;
struct ICoreWebView2WindowCloseRequestedEventHandler;
struct ICoreWebView2HttpRequestHeaders;
struct ICoreWebView2HttpResponseHeaders;
struct ICoreWebView2Deferral;
struct ICoreWebView2WindowFeatures;

struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Environment;
struct ICoreWebView2Settings;
struct ICoreWebView2WebResourceResponse;

// ---- handlers the host implements (each has one Invoke at slot 3) ----

struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : IUnknown {
  // The environment is borrowed, and null on failure.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, ICoreWebView2Environment* created) = 0;
};

struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : IUnknown {
  // The controller is borrowed, and null on failure.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, ICoreWebView2Controller* created) = 0;
};

struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, LPCWSTR id) = 0;
};

struct ICoreWebView2WebMessageReceivedEventArgs;
struct ICoreWebView2WebMessageReceivedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2WebMessageReceivedEventArgs* args) = 0;
};

struct ICoreWebView2WebResourceRequestedEventArgs;
struct ICoreWebView2WebResourceRequestedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2WebResourceRequestedEventArgs* args) = 0;
};

struct ICoreWebView2NavigationStartingEventArgs;
struct ICoreWebView2NavigationStartingEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2NavigationStartingEventArgs* args) = 0;
};

struct ICoreWebView2NewWindowRequestedEventArgs;
struct ICoreWebView2NewWindowRequestedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2NewWindowRequestedEventArgs* args) = 0;
};

struct ICoreWebView2AcceleratorKeyPressedEventArgs;
struct ICoreWebView2AcceleratorKeyPressedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Controller* sender,
                                           ICoreWebView2AcceleratorKeyPressedEventArgs* args) = 0;
};

struct ICoreWebView2ProcessFailedEventArgs;
struct ICoreWebView2ProcessFailedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2ProcessFailedEventArgs* args) = 0;
};

// The options the host hands to environment creation; the runtime only reads them.
struct ICoreWebView2EnvironmentOptions : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) = 0;         // 3
  virtual HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) = 0;         // 4
  virtual HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) = 0;                           // 5
  virtual HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) = 0;                           // 6
  virtual HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) = 0;     // 7
  virtual HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) = 0;     // 8
  virtual HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) = 0;  // 9
  virtual HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) = 0;   // 10
};

// ---- interfaces the runtime implements ----

struct ICoreWebView2Environment : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent_window, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;  // 3
  // `headers` is one "Name: value" per line, or null.
  virtual HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(
      IStream* content, int status_code, LPCWSTR reason_phrase, LPCWSTR headers,
      ICoreWebView2WebResourceResponse** response) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) = 0;  // 5
  virtual HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(
      ICoreWebView2NewBrowserVersionAvailableEventHandler* handler, EventToken* token) = 0;  // 6
  virtual HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventToken token) = 0;  // 7
};

struct ICoreWebView2Controller : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) = 0;   // 4
  // Bounds are in the parent window's client coordinates.
  virtual HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) = 0;  // 5
  virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;   // 6
  virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* factor) = 0;  // 7
  virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor(double factor) = 0;   // 8
  virtual HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(
      ICoreWebView2ZoomFactorChangedEventHandler* handler, EventToken* token) = 0;  // 9
  virtual HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventToken token) = 0;  // 10
  virtual HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double factor) = 0;  // 11
  virtual HRESULT STDMETHODCALLTYPE MoveFocus(MoveFocusReason reason) = 0;  // 12
  virtual HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(
      ICoreWebView2MoveFocusRequestedEventHandler* handler, EventToken* token) = 0;  // 13
  virtual HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventToken token) = 0;  // 14
  virtual HRESULT STDMETHODCALLTYPE add_GotFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                                 EventToken* token) = 0;  // 15
  virtual HRESULT STDMETHODCALLTYPE remove_GotFocus(EventToken token) = 0;  // 16
  virtual HRESULT STDMETHODCALLTYPE add_LostFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                                  EventToken* token) = 0;  // 17
  virtual HRESULT STDMETHODCALLTYPE remove_LostFocus(EventToken token) = 0;  // 18
  virtual HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(
      ICoreWebView2AcceleratorKeyPressedEventHandler* handler, EventToken* token) = 0;  // 19
  virtual HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventToken token) = 0;  // 20
  virtual HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) = 0;  // 21
  virtual HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) = 0;   // 22
  virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;  // 23
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;  // 24
  virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** web_view) = 0;  // 25
};

// Reached by QueryInterface from the controller.
struct ICoreWebView2Controller2 : ICoreWebView2Controller {
  virtual HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(Color* colour) = 0;  // 26
  virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Color colour) = 0;   // 27
};

// Every setting is a BOOL that defaults to TRUE.
struct ICoreWebView2Settings : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* enabled) = 0;                // 3
  virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL enabled) = 0;                 // 4
  virtual HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* enabled) = 0;            // 5
  virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL enabled) = 0;             // 6
  virtual HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL* enabled) = 0;  // 7
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL enabled) = 0;   // 8
  virtual HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* enabled) = 0;             // 9
  virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL enabled) = 0;              // 10
  virtual HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* enabled) = 0;             // 11
  virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) = 0;              // 12
  virtual HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* enabled) = 0;  // 13
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL enabled) = 0;   // 14
  virtual HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* allowed) = 0;          // 15
  virtual HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL allowed) = 0;           // 16
  virtual HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* enabled) = 0;           // 17
  virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) = 0;            // 18
  virtual HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* enabled) = 0;      // 19
  virtual HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL enabled) = 0;       // 20
};

// Reached by QueryInterface from the settings; each adds to the one before.
struct ICoreWebView2Settings2 : ICoreWebView2Settings {
  virtual HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* agent) = 0;   // 21
  virtual HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR agent) = 0;   // 22
};

// Missing in runtimes older than the setting; then the keys are the host's to stop.
struct ICoreWebView2Settings3 : ICoreWebView2Settings2 {
  // FALSE: the browser's own keys (reload, back, find, print, zoom, …) do nothing.
  virtual HRESULT STDMETHODCALLTYPE get_AreBrowserAcceleratorKeysEnabled(BOOL* enabled) = 0;  // 23
  virtual HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL enabled) = 0;   // 24
};

struct ICoreWebView2 : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) = 0;                         // 4
  virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;                           // 5
  virtual HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) = 0;                  // 6
  virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(
      ICoreWebView2NavigationStartingEventHandler* handler, EventToken* token) = 0;  // 7
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventToken token) = 0;  // 8
  virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(
      ICoreWebView2ContentLoadingEventHandler* handler, EventToken* token) = 0;  // 9
  virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventToken token) = 0;  // 10
  virtual HRESULT STDMETHODCALLTYPE add_SourceChanged(
      ICoreWebView2SourceChangedEventHandler* handler, EventToken* token) = 0;  // 11
  virtual HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventToken token) = 0;  // 12
  virtual HRESULT STDMETHODCALLTYPE add_HistoryChanged(
      ICoreWebView2HistoryChangedEventHandler* handler, EventToken* token) = 0;  // 13
  virtual HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventToken token) = 0;  // 14
  virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted(
      ICoreWebView2NavigationCompletedEventHandler* handler, EventToken* token) = 0;  // 15
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventToken token) = 0;  // 16
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(
      ICoreWebView2NavigationStartingEventHandler* handler, EventToken* token) = 0;  // 17
  virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(EventToken token) = 0;  // 18
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(
      ICoreWebView2NavigationCompletedEventHandler* handler, EventToken* token) = 0;  // 19
  virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(EventToken token) = 0;  // 20
  virtual HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(
      ICoreWebView2ScriptDialogOpeningEventHandler* handler, EventToken* token) = 0;  // 21
  virtual HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventToken token) = 0;  // 22
  virtual HRESULT STDMETHODCALLTYPE add_PermissionRequested(
      ICoreWebView2PermissionRequestedEventHandler* handler, EventToken* token) = 0;  // 23
  virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventToken token) = 0;  // 24
  virtual HRESULT STDMETHODCALLTYPE add_ProcessFailed(
      ICoreWebView2ProcessFailedEventHandler* handler, EventToken* token) = 0;  // 25
  virtual HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventToken token) = 0;  // 26
  // Runs in every document after its global object exists and before its own scripts; active
  // only once the handler has been called.
  virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) = 0;  // 27
  virtual HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) = 0;  // 28
  virtual HRESULT STDMETHODCALLTYPE ExecuteScript(
      LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) = 0;  // 29
  virtual HRESULT STDMETHODCALLTYPE CapturePreview(
      CapturePreviewImageFormat format, IStream* image,
      ICoreWebView2CapturePreviewCompletedHandler* handler) = 0;  // 30
  virtual HRESULT STDMETHODCALLTYPE Reload() = 0;  // 31
  // The page's `window.chrome.webview` "message" listeners receive the parsed value.
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) = 0;    // 32
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) = 0;  // 33
  virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(
      ICoreWebView2WebMessageReceivedEventHandler* handler, EventToken* token) = 0;  // 34
  virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventToken token) = 0;  // 35
  virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(
      LPCWSTR method_name, LPCWSTR parameters_as_json,
      ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) = 0;  // 36
  virtual HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* id) = 0;  // 37
  virtual HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* can) = 0;          // 38
  virtual HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* can) = 0;       // 39
  virtual HRESULT STDMETHODCALLTYPE GoBack() = 0;                          // 40
  virtual HRESULT STDMETHODCALLTYPE GoForward() = 0;                       // 41
  virtual HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(
      LPCWSTR event_name, ICoreWebView2DevToolsProtocolEventReceiver** receiver) = 0;  // 42
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;  // 43
  virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(
      ICoreWebView2NewWindowRequestedEventHandler* handler, EventToken* token) = 0;  // 44
  virtual HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventToken token) = 0;  // 45
  virtual HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(
      ICoreWebView2DocumentTitleChangedEventHandler* handler, EventToken* token) = 0;  // 46
  virtual HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventToken token) = 0;  // 47
  virtual HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) = 0;             // 48
  virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT* object) = 0;  // 49
  virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) = 0;             // 50
  virtual HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() = 0;                                 // 51
  virtual HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(
      ICoreWebView2ContainsFullScreenElementChangedEventHandler* handler, EventToken* token) = 0;  // 52
  virtual HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged(EventToken token) = 0;  // 53
  virtual HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* contains) = 0;  // 54
  virtual HRESULT STDMETHODCALLTYPE add_WebResourceRequested(
      ICoreWebView2WebResourceRequestedEventHandler* handler, EventToken* token) = 0;  // 55
  virtual HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventToken token) = 0;  // 56
  // A glob over the whole URI: `*` any run of characters, `?` one character.
  virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri_wildcard,
                                                                  WebResourceContext context) = 0;  // 57
  virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR uri_wildcard,
                                                                     WebResourceContext context) = 0;  // 58
  virtual HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(
      ICoreWebView2WindowCloseRequestedEventHandler* handler, EventToken* token) = 0;  // 59
  virtual HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventToken token) = 0;  // 60
};

struct ICoreWebView2WebMessageReceivedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) = 0;  // 3: the sending document
  virtual HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) = 0;        // 4
  virtual HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) = 0;    // 5
};

struct ICoreWebView2WebResourceRequest : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;            // 3
  virtual HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) = 0;            // 4
  virtual HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) = 0;      // 5
  virtual HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR method) = 0;      // 6
  virtual HRESULT STDMETHODCALLTYPE get_Content(IStream** content) = 0;  // 7
  virtual HRESULT STDMETHODCALLTYPE put_Content(IStream* content) = 0;   // 8
  virtual HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) = 0;  // 9
};

struct ICoreWebView2WebResourceResponse : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Content(IStream** content) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE put_Content(IStream* content) = 0;   // 4
  virtual HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) = 0;  // 5
  virtual HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) = 0;     // 6
  virtual HRESULT STDMETHODCALLTYPE put_StatusCode(int status) = 0;      // 7
  virtual HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* phrase) = 0;  // 8
  virtual HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR phrase) = 0;  // 9
};

struct ICoreWebView2WebResourceRequestedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) = 0;     // 3
  virtual HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) = 0;  // 4
  // Setting a response completes the request with it.
  virtual HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) = 0;   // 5
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;              // 6
  virtual HRESULT STDMETHODCALLTYPE get_ResourceContext(WebResourceContext* context) = 0;           // 7
};

struct ICoreWebView2NavigationStartingEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;                 // 3
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* initiated) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* redirected) = 0;    // 5
  virtual HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders** headers) = 0;  // 6
  virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) = 0;              // 7
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;               // 8
  virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) = 0;          // 9
};

struct ICoreWebView2NewWindowRequestedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;                    // 3
  virtual HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* web_view) = 0;   // 4
  virtual HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** web_view) = 0;  // 5
  // Handled without a new window: no window opens.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;               // 6
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;              // 7
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* initiated) = 0;    // 8
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;  // 9
  virtual HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** features) = 0;  // 10
};

// Raised on the controller, before the page sees the key, for keys with Ctrl or Alt and function keys.
struct ICoreWebView2AcceleratorKeyPressedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_KeyEventKind(KeyEventKind* kind) = 0;          // 3
  virtual HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* key) = 0;                      // 4
  virtual HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* lparam) = 0;                // 5
  virtual HRESULT STDMETHODCALLTYPE get_PhysicalKeyStatus(PhysicalKeyStatus* status) = 0;  // 6
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;                     // 7
  // TRUE: the browser does not act on the key.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;                      // 8
};

struct ICoreWebView2ProcessFailedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(ProcessFailedKind* kind) = 0;  // 3
};

// ---- the runtime's client DLL ----

// Inside a runtime version folder (…\EdgeWebView\Application\<version>).
inline constexpr const wchar_t* client_dll_path = L"EBWebView\\x64\\EmbeddedBrowserWebView.dll";
inline constexpr const char* create_environment_export = "CreateWebViewEnvironmentWithOptionsInternal";

enum class RuntimeType : int { installed = 0, fixed_version = 1 };

// Starts creating an environment and answers at once; the handler runs later on the calling
// thread, which must be an STA thread that pumps messages. `check_running_instance` is passed as
// TRUE. `options` is an ICoreWebView2EnvironmentOptions* or null; a null user data folder means
// the runtime's default.
using CreateEnvironmentFunction = HRESULT(STDMETHODCALLTYPE*)(
    BOOL check_running_instance, RuntimeType runtime_type, PCWSTR user_data_folder,
    IUnknown* options, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

}  // namespace vantorin::shell::webview2
