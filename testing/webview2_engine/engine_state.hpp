#pragma once
// What the engine knows of the one web view of the process, touched on the UI thread only. The
// runtime objects (environment, controller, web view, settings) are views on this one state.

#include "com_object.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace vantorin::test_engine {

struct ResourceFilter {
  std::wstring uri_wildcard;
  wv::COREWEBVIEW2_WEB_RESOURCE_CONTEXT context;
};

struct EngineState {
  DWORD ui_thread = 0;  // the thread that created the environment: every call must come on it
  std::int64_t next_token = 0;
  int next_script_id = 0;
  std::uint64_t next_navigation_id = 0;

  wv::ICoreWebView2* web_view = nullptr;  // the controller's web view, the sender of its events
  wv::ICoreWebView2Controller* controller = nullptr;  // the sender of the controller's events
  HWND parent = nullptr;     // the window the host gave the controller
  HWND view = nullptr;       // the engine's child window in it, the web view's stand-in
  bool closed = false;       // the controller was closed
  int raising = 0;           // how many of the host's event handlers are running now
  std::wstring source;       // the current document's address
  std::vector<ResourceFilter> filters;
  std::map<std::string, bool> settings;  // every setting the host put, by name
  // VANTORIN_TEST_ENGINE_MODE, a list of words: "no_settings3" plays a runtime older than
  // ICoreWebView2Settings3; "hold_script_completions" keeps the completions of the host's document
  // scripts until the test's "complete_held" command.
  bool without_settings3 = false;
  bool hold_script_completions = false;
  std::vector<std::function<void()>> held_completions;

  Handlers<wv::ICoreWebView2WebMessageReceivedEventHandler> web_message_received;
  Handlers<wv::ICoreWebView2WebResourceRequestedEventHandler> web_resource_requested;
  Handlers<wv::ICoreWebView2NavigationStartingEventHandler> navigation_starting;
  Handlers<wv::ICoreWebView2NewWindowRequestedEventHandler> new_window_requested;
  Handlers<wv::ICoreWebView2ProcessFailedEventHandler> process_failed;
  Handlers<wv::ICoreWebView2AcceleratorKeyPressedEventHandler> accelerator_key_pressed;
  Handlers<IUnknown> other_handlers;  // kinds the engine never raises; held until Close
};

EngineState& engine();

// Records one thing the host did: {"host": what, …fields}, with "off_ui_thread": true when the
// call came on another thread than the UI thread, which a real runtime does not allow.
void record(std::string_view what, nlohmann::json fields = nlohmann::json::object());

// As the runtime may, asks an object the host handed over (a handler, the options) for its own
// interface and for IUnknown. Each refusal is recorded ({"host": "refused_interface", …}), which
// fails the scenario; answers whether the object gave both, and the caller then answers
// E_NOINTERFACE for a refused one, as the runtime's call would fail.
bool host_object_answers(IUnknown* object, REFIID own, std::string_view name, std::string_view handed_to);
template <class Interface>
bool host_object_answers(Interface* object, std::string_view handed_to) {
  return host_object_answers(abi::unknown(object), iid<Interface>,
                             interface_name<Interface>, handed_to);
}

// Holds a handler of a kind the engine never raises, until Close or its removal: recorded as
// added, and refused as the runtime would when the handler does not answer for its interface.
template <class Handler>
HRESULT hold_handler(const char* event, Handler* handler, wv::EventRegistrationToken* token) {
  record("add_handler", {{"event", event}});
  if (!host_object_answers(handler, event)) return E_NOINTERFACE;
  return engine().other_handlers.add(abi::unknown(handler), token, engine().next_token);
}

// Runs the handler commands of the test (post, fetch, navigate, …) on the UI thread.
void take_test_command(const nlohmann::json& command);

// Reads VANTORIN_TEST_ENGINE_MODE into the state.
void read_mode();

// The environment, created by the export.
wv::ICoreWebView2Environment* make_environment(std::wstring version);
// The controller of a web view whose stand-in window is a child of `parent`.
wv::ICoreWebView2Controller* make_controller(HWND parent);
wv::ICoreWebView2* make_web_view();
wv::ICoreWebView2Settings* make_settings();
wv::ICoreWebView2WebResourceResponse* make_response(IStream* content, int status, std::wstring reason,
                                                    LPCWSTR header_block);

// The page's acknowledgement of a batch of events, {"batch": number} posted a frame later.
void acknowledge_batch_later(nlohmann::json number);

// {"op": "fetch", …}: a resource request of the page through the host's handlers.
void fetch_resource(const nlohmann::json& command);

// Raises NavigationStarting for `uri` (as the page or the host asked) and answers whether a
// handler cancelled it; a navigation that goes on makes `uri` the current document.
bool start_navigation(const std::wstring& uri, bool user_initiated);

// Whether `uri` matches a glob of AddWebResourceRequestedFilter: `*` any run, `?` one character,
// `\*` and `\?` the characters themselves, over the whole address.
bool wildcard_matches(std::wstring_view pattern, std::wstring_view uri);

// {"op": "key", …}: a key pressed in the page, raised as AcceleratorKeyPressed.
nlohmann::json press_key(const nlohmann::json& command);

// The top-level window around the web view, read back with Win32 calls.
nlohmann::json window_report();

}  // namespace vantorin::test_engine
