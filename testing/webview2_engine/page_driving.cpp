// The page's side, driven by the test: web messages posted as the page posts them, navigations
// the page starts, windows it asks to open, a close request on the host's window, and the end
// of one of the runtime's processes. Each
// command of the test is answered with a record {"host": "reply", "reply": <its id>, …}.

#include "channel.hpp"
#include "engine_state.hpp"
#include "ui_queue.hpp"

#include <optional>
#include <thread>

namespace vantorin::test_engine {

namespace {

using nlohmann::json;

struct MessageArgs final : ComObject<wv::ICoreWebView2WebMessageReceivedEventArgs> {
  std::wstring source;
  std::wstring json_text;
  std::optional<std::wstring> string_value;  // when the page posted a string

  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* out) override { return hand_out(source, out); }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* out) override { return hand_out(json_text, out); }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* out) override {
    if (!out) return E_POINTER;
    if (!string_value) {
      *out = nullptr;
      return E_INVALIDARG;
    }
    return hand_out(*string_value, out);
  }
};

struct NavigationArgs final : ComObject<wv::ICoreWebView2NavigationStartingEventArgs> {
  std::wstring uri;
  BOOL user_initiated = TRUE;
  BOOL cancel = FALSE;
  UINT64 id = 0;

  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override { return hand_out(uri, out); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* out) override { return give(user_initiated, out); }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* out) override { return give(FALSE, out); }
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(wv::ICoreWebView2HttpRequestHeaders** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* out) override { return give(cancel, out); }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
    cancel = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* out) override {
    if (!out) return E_POINTER;
    *out = id;
    return S_OK;
  }
  static HRESULT give(BOOL value, BOOL* out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
  }
};

struct NewWindowArgs final : ComObject<wv::ICoreWebView2NewWindowRequestedEventArgs> {
  std::wstring uri;
  BOOL handled = FALSE;
  wv::ICoreWebView2* new_window = nullptr;

  ~NewWindowArgs() override {
    if (new_window) new_window->Release();
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override { return hand_out(uri, out); }
  HRESULT STDMETHODCALLTYPE put_NewWindow(wv::ICoreWebView2* value) override {
    return replace_held(new_window, value);
  }
  HRESULT STDMETHODCALLTYPE get_NewWindow(wv::ICoreWebView2** out) override {
    return hand_out_held(new_window, out);
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
    handled = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = handled;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(wv::ICoreWebView2Deferral** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_WindowFeatures(wv::ICoreWebView2WindowFeatures** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
};

struct ProcessFailedArgs final : ComObject<wv::ICoreWebView2ProcessFailedEventArgs> {
  wv::ProcessFailedKind kind{};
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(wv::ProcessFailedKind* out) override {
    if (!out) return E_POINTER;
    *out = kind;
    return S_OK;
  }
};

// Calls every registered handler of one kind with `args`; a handler may remove itself meanwhile.
template <class Handler, class Args>
int raise(Handlers<Handler>& list, Args* args) {
  const auto handlers = list.registered;
  int called = 0;
  for (const auto& [token, handler] : handlers) {
    handler->AddRef();
    ++engine().raising;
    handler->Invoke(engine().web_view, args);
    --engine().raising;
    handler->Release();
    ++called;
  }
  return called;
}

// The page's postMessage(value) from the document at `source`; answers how many handlers took it.
int raise_web_message(const json& message, std::wstring source) {
  auto* args = new MessageArgs;
  args->source = std::move(source);
  args->json_text = platform::wide(message.dump(-1, ' ', false, json::error_handler_t::replace));
  if (message.is_string()) args->string_value = platform::wide(message.get<std::string>());
  const int handlers = raise(engine().web_message_received, args);
  args->Release();
  return handlers;
}

// {"op": "post", "message": <value>, "source"?: <uri>}: the page's postMessage(value).
json post_web_message(const json& command) {
  const bool enabled = !engine().settings.contains("IsWebMessageEnabled") ||
                       engine().settings["IsWebMessageEnabled"];
  // With web messages off the page's postMessage throws and nothing reaches the host.
  const int handlers =
      enabled ? raise_web_message(command.at("message"),
                                  command.contains("source") ? platform::wide(command["source"].get<std::string>())
                                                             : engine().source)
              : 0;
  return {{"handlers", handlers}, {"enabled", enabled}};
}

json request_new_window(const json& command) {
  auto* args = new NewWindowArgs;
  args->uri = platform::wide(command.value("uri", std::string()));
  const int handlers = raise(engine().new_window_requested, args);
  json reply = {{"handlers", handlers}, {"handled", args->handled != FALSE},
                {"new_window", args->new_window != nullptr}};
  args->Release();
  return reply;
}

// {"op": "process_failed", "kind": <number>}: one of the runtime's processes ended.
json fail_process(const json& command) {
  auto* args = new ProcessFailedArgs;
  args->kind = static_cast<wv::ProcessFailedKind>(command.at("kind").get<int>());
  const int handlers = raise(engine().process_failed, args);
  args->Release();
  return {{"handlers", handlers}};
}

}  // namespace

EngineState& engine() {
  static EngineState state;
  return state;
}

void record(std::string_view what, json fields) {
  fields["host"] = what;
  if (engine().ui_thread && GetCurrentThreadId() != engine().ui_thread) fields["off_ui_thread"] = true;
  send_record(std::move(fields));
}

bool start_navigation(const std::wstring& uri, bool user_initiated) {
  auto* args = new NavigationArgs;
  args->uri = uri;
  args->user_initiated = user_initiated;
  args->id = ++engine().next_navigation_id;
  const int handlers = raise(engine().navigation_starting, args);
  const bool cancelled = args->cancel != FALSE;
  args->Release();
  if (!cancelled) engine().source = uri;
  record("navigation", {{"uri", text_of(uri.c_str())}, {"handlers", handlers}, {"cancelled", cancelled}});
  return !cancelled;
}

void acknowledge_batch_later(json number) {
  // About one frame of a shown page.
  constexpr DWORD frame_ms = 16;
  std::thread([number = std::move(number)] {
    Sleep(frame_ms);
    post_to_ui([number] {
      // Recorded first: the host may send its next batch from inside the handler.
      record("batch_acknowledged", {{"batch", number}});
      raise_web_message({{"batch", number}}, engine().source);
    });
  }).detach();
}

void take_test_command(const json& command) {
  const std::string op = command.value("op", std::string());
  json reply;
  try {
    if (op == "post") {
      reply = post_web_message(command);
    } else if (op == "fetch") {
      fetch_resource(command);  // answers by itself, perhaps later (deferrals)
      return;
    } else if (op == "navigate") {
      reply = {{"navigated",
                start_navigation(platform::wide(command.at("uri").get<std::string>()), true)}};
    } else if (op == "new_window") {
      reply = request_new_window(command);
    } else if (op == "close_window") {
      // What Alt+F4 or the taskbar sends the host's window.
      const HWND top = engine().parent ? GetAncestor(engine().parent, GA_ROOT) : nullptr;
      reply = {{"posted", top && PostMessageW(top, WM_CLOSE, 0, 0)}};
    } else if (op == "process_failed") {
      reply = fail_process(command);
    } else if (op == "inspect") {
      reply = window_report();
    } else {
      reply = {{"error", "unknown op " + op}};
    }
  } catch (const std::exception& error) {
    reply = {{"error", error.what()}};
  }
  reply["reply"] = command.value("id", json());
  record("reply", std::move(reply));
}

}  // namespace vantorin::test_engine
