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
// calls nor implements appear only as incomplete types of the parameters that carry them.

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

// ---- interfaces that only travel as parameters ----

struct ICoreWebView2NewBrowserVersionAvailableEventHandler;
struct ICoreWebView2ZoomFactorChangedEventHandler;
struct ICoreWebView2MoveFocusRequestedEventHandler;
struct ICoreWebView2FocusChangedEventHandler;
struct ICoreWebView2AcceleratorKeyPressedEventHandler;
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

struct ICoreWebView2ProcessFailedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(ProcessFailedKind* kind) = 0;  // 3
};

// ---- interface identifiers ----

template <class Interface>
inline constexpr IID iid_of{};

// {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx} written out as its fields.
#define VANTORIN_WEBVIEW2_IID(Interface, l, w1, w2, b0, b1, b2, b3, b4, b5, b6, b7) \
  template <>                                                                    \
  inline constexpr IID iid_of<Interface>{l, w1, w2, {b0, b1, b2, b3, b4, b5, b6, b7}};

VANTORIN_WEBVIEW2_IID(ICoreWebView2Environment, 0xb96d755e, 0x0319, 0x4e92, 0xa2, 0x96, 0x23, 0x43,
                      0x6f, 0x46, 0xa1, 0xfc)
VANTORIN_WEBVIEW2_IID(ICoreWebView2EnvironmentOptions, 0x2fde08a8, 0x1e9a, 0x4766, 0x8c, 0x05, 0x95,
                      0xa9, 0xce, 0xb9, 0xd1, 0xc5)
VANTORIN_WEBVIEW2_IID(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, 0x4e8a3389, 0xc9d8,
                      0x4bd2, 0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d)
VANTORIN_WEBVIEW2_IID(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, 0x6c4819f3, 0xc9b7,
                      0x4260, 0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c)
VANTORIN_WEBVIEW2_IID(ICoreWebView2Controller, 0x4d00c0d1, 0x9434, 0x4eb6, 0x80, 0x78, 0x86, 0x97,
                      0xa5, 0x60, 0x33, 0x4f)
VANTORIN_WEBVIEW2_IID(ICoreWebView2Controller2, 0xc979903e, 0xd4ca, 0x4228, 0x92, 0xeb, 0x47, 0xee,
                      0x3f, 0xa9, 0x6e, 0xab)
VANTORIN_WEBVIEW2_IID(ICoreWebView2, 0x76eceacb, 0x0462, 0x4d94, 0xac, 0x83, 0x42, 0x3a, 0x67, 0x93,
                      0x77, 0x5e)
VANTORIN_WEBVIEW2_IID(ICoreWebView2Settings, 0xe562e4f0, 0xd7fa, 0x43ac, 0x8d, 0x71, 0xc0, 0x51,
                      0x50, 0x49, 0x9f, 0x00)
VANTORIN_WEBVIEW2_IID(ICoreWebView2WebMessageReceivedEventHandler, 0x57213f19, 0x00e6, 0x49fa, 0x8e,
                      0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2)
VANTORIN_WEBVIEW2_IID(ICoreWebView2WebMessageReceivedEventArgs, 0x0f99a40c, 0xe962, 0x4207, 0x9e,
                      0x92, 0xe3, 0xd5, 0x42, 0xef, 0xf8, 0x49)
VANTORIN_WEBVIEW2_IID(ICoreWebView2WebResourceRequestedEventHandler, 0xab00b74c, 0x15f1, 0x4646,
                      0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71)
VANTORIN_WEBVIEW2_IID(ICoreWebView2WebResourceRequestedEventArgs, 0x453e667f, 0x12c7, 0x49d4, 0xbe,
                      0x6d, 0xdd, 0xbe, 0x79, 0x56, 0xf5, 0x7a)
VANTORIN_WEBVIEW2_IID(ICoreWebView2WebResourceRequest, 0x97055cd4, 0x512c, 0x4264, 0x8b, 0x5f, 0xe3,
                      0xf4, 0x46, 0xce, 0xa6, 0xa5)
VANTORIN_WEBVIEW2_IID(ICoreWebView2WebResourceResponse, 0xaafcc94f, 0xfa27, 0x48fd, 0x97, 0xdf, 0x83,
                      0x0e, 0xf7, 0x5a, 0xae, 0xc9)
VANTORIN_WEBVIEW2_IID(ICoreWebView2NavigationStartingEventHandler, 0x9adbe429, 0xf36d, 0x432b, 0x9d,
                      0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3)
VANTORIN_WEBVIEW2_IID(ICoreWebView2NavigationStartingEventArgs, 0x5b495469, 0xe119, 0x438a, 0x9b,
                      0x18, 0x76, 0x04, 0xf2, 0x5f, 0x2e, 0x49)
VANTORIN_WEBVIEW2_IID(ICoreWebView2NewWindowRequestedEventHandler, 0xd4c185fe, 0xc81c, 0x4989, 0x97,
                      0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51)
VANTORIN_WEBVIEW2_IID(ICoreWebView2NewWindowRequestedEventArgs, 0x34acb11c, 0xfc37, 0x4418, 0x91,
                      0x32, 0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9)
VANTORIN_WEBVIEW2_IID(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, 0xb99369f3,
                      0x9b11, 0x47b5, 0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17)
VANTORIN_WEBVIEW2_IID(ICoreWebView2ProcessFailedEventHandler, 0x79e0aea4, 0x990b, 0x42d9, 0x9d, 0x1d,
                      0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1)
VANTORIN_WEBVIEW2_IID(ICoreWebView2ProcessFailedEventArgs, 0x8155a9a4, 0x1474, 0x4a86, 0x8c, 0xa6,
                      0x15, 0x1b, 0x0f, 0xa6, 0xb8, 0xca)

#undef VANTORIN_WEBVIEW2_IID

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
