// The page's side, driven by the test: web messages posted as the page posts them, navigations
// the page starts, windows it asks to open, a close request on the host's window, and the end
// of one of the runtime's processes. Each
// command of the test is answered with a record {"host": "reply", "reply": <its id>, …}.

#include "channel.hpp"
#include "engine_state.hpp"
#include "ui_queue.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <thread>

namespace vantorin::test_engine {

namespace {

using nlohmann::json;

// Arguments of one WebMessageReceived raise, filled in by raise_web_message and dropped after all
// handlers have run.
struct MessageArgs final : ComObject<MessageArgs, wv::ICoreWebView2WebMessageReceivedEventArgs> {
  static const wv::ICoreWebView2WebMessageReceivedEventArgsVtbl table;
  std::wstring source;
  std::wstring json_text;
  std::optional<std::wstring> string_value;  // when the page posted a string

  HRESULT get_Source(LPWSTR* out) { return hand_out(source, out); }
  HRESULT get_WebMessageAsJson(LPWSTR* out) { return hand_out(json_text, out); }
  // Posting "hi" gives hi. Posting {"a":1} gives E_INVALIDARG with a null out, as the runtime
  // answers for a message that is not a string.
  HRESULT TryGetWebMessageAsString(LPWSTR* out) {
    if (!out) return E_POINTER;
    if (!string_value) {
      *out = nullptr;
      return E_INVALIDARG;
    }
    return hand_out(*string_value, out);
  }
};

const wv::ICoreWebView2WebMessageReceivedEventArgsVtbl MessageArgs::table{
    ENGINE_UNKNOWN_ENTRIES(MessageArgs),
    slot<&MessageArgs::get_Source>,
    slot<&MessageArgs::get_WebMessageAsJson>,
    slot<&MessageArgs::TryGetWebMessageAsString>,
};

// Handlers set `cancel` through put_Cancel, and start_navigation reads it back after the raise to
// decide whether the navigation goes on.
struct NavigationArgs final : ComObject<NavigationArgs, wv::ICoreWebView2NavigationStartingEventArgs> {
  static const wv::ICoreWebView2NavigationStartingEventArgsVtbl table;
  std::wstring uri;
  BOOL user_initiated = TRUE;
  BOOL cancel = FALSE;
  UINT64 id = 0;

  HRESULT get_Uri(LPWSTR* out) { return hand_out(uri, out); }
  HRESULT get_IsUserInitiated(BOOL* out) { return give(user_initiated, out); }
  // The engine never raises redirects.
  HRESULT get_IsRedirected(BOOL* out) { return give(FALSE, out); }
  // No request headers are offered: the out is nulled and E_NOTIMPL is returned.
  HRESULT get_RequestHeaders(wv::ICoreWebView2HttpRequestHeaders** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT get_Cancel(BOOL* out) { return give(cancel, out); }
  HRESULT put_Cancel(BOOL value) {
    cancel = value;
    return S_OK;
  }
  HRESULT get_NavigationId(UINT64* out) {
    if (!out) return E_POINTER;
    *out = id;
    return S_OK;
  }
  // Shared by the BOOL getters to check the out pointer and write the value.
  static HRESULT give(BOOL value, BOOL* out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
  }
};

const wv::ICoreWebView2NavigationStartingEventArgsVtbl NavigationArgs::table{
    ENGINE_UNKNOWN_ENTRIES(NavigationArgs),
    slot<&NavigationArgs::get_Uri>,
    slot<&NavigationArgs::get_IsUserInitiated>,
    slot<&NavigationArgs::get_IsRedirected>,
    slot<&NavigationArgs::get_RequestHeaders>,
    slot<&NavigationArgs::get_Cancel>,
    slot<&NavigationArgs::put_Cancel>,
    slot<&NavigationArgs::get_NavigationId>,
};

// A handler may set `new_window`, which is kept through replace_held and released in the
// destructor. request_new_window reports only whether one was set.
struct NewWindowArgs final : ComObject<NewWindowArgs, wv::ICoreWebView2NewWindowRequestedEventArgs> {
  static const wv::ICoreWebView2NewWindowRequestedEventArgsVtbl table;
  std::wstring uri;
  BOOL handled = FALSE;
  wv::ICoreWebView2* new_window = nullptr;

  ~NewWindowArgs() { abi::release(new_window); }
  HRESULT get_Uri(LPWSTR* out) { return hand_out(uri, out); }
  HRESULT put_NewWindow(wv::ICoreWebView2* value) {
    return replace_held(new_window, value);
  }
  HRESULT get_NewWindow(wv::ICoreWebView2** out) {
    return hand_out_held(new_window, out);
  }
  HRESULT put_Handled(BOOL value) {
    handled = value;
    return S_OK;
  }
  HRESULT get_Handled(BOOL* out) {
    if (!out) return E_POINTER;
    *out = handled;
    return S_OK;
  }
  // Every window request is treated as user initiated.
  HRESULT get_IsUserInitiated(BOOL* out) {
    if (!out) return E_POINTER;
    *out = TRUE;
    return S_OK;
  }
  // Deferrals are not offered, so a handler must decide during Invoke.
  HRESULT GetDeferral(wv::ICoreWebView2Deferral** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT get_WindowFeatures(wv::ICoreWebView2WindowFeatures** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
};

const wv::ICoreWebView2NewWindowRequestedEventArgsVtbl NewWindowArgs::table{
    ENGINE_UNKNOWN_ENTRIES(NewWindowArgs),
    slot<&NewWindowArgs::get_Uri>,
    slot<&NewWindowArgs::put_NewWindow>,
    slot<&NewWindowArgs::get_NewWindow>,
    slot<&NewWindowArgs::put_Handled>,
    slot<&NewWindowArgs::get_Handled>,
    slot<&NewWindowArgs::get_IsUserInitiated>,
    slot<&NewWindowArgs::GetDeferral>,
    slot<&NewWindowArgs::get_WindowFeatures>,
};

struct ProcessFailedArgs final : ComObject<ProcessFailedArgs, wv::ICoreWebView2ProcessFailedEventArgs> {
  static const wv::ICoreWebView2ProcessFailedEventArgsVtbl table;
  wv::COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
  HRESULT get_ProcessFailedKind(wv::COREWEBVIEW2_PROCESS_FAILED_KIND* out) {
    if (!out) return E_POINTER;
    *out = kind;
    return S_OK;
  }
};

const wv::ICoreWebView2ProcessFailedEventArgsVtbl ProcessFailedArgs::table{
    ENGINE_UNKNOWN_ENTRIES(ProcessFailedArgs),
    slot<&ProcessFailedArgs::get_ProcessFailedKind>,
};

struct KeyArgs final : ComObject<KeyArgs, wv::ICoreWebView2AcceleratorKeyPressedEventArgs> {
  static const wv::ICoreWebView2AcceleratorKeyPressedEventArgsVtbl table;
  wv::COREWEBVIEW2_KEY_EVENT_KIND kind = wv::COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN;
  UINT virtual_key = 0;
  wv::COREWEBVIEW2_PHYSICAL_KEY_STATUS status{};
  BOOL handled = FALSE;

  HRESULT get_KeyEventKind(wv::COREWEBVIEW2_KEY_EVENT_KIND* out) {
    if (!out) return E_POINTER;
    *out = kind;
    return S_OK;
  }
  HRESULT get_VirtualKey(UINT* out) {
    if (!out) return E_POINTER;
    *out = virtual_key;
    return S_OK;
  }
  // Worked example: scan code 0x1E with Alt on release gives 1 | 0x1E0000 | 0x20000000 |
  // 0xC0000000 = 0xE01E0001, which is negative as an INT.
  HRESULT get_KeyEventLParam(INT* out) {
    if (!out) return E_POINTER;
    // Repeat count 1, the scan code, bit 29 with Alt, bits 30 and 31 on release.
    *out = static_cast<INT>(1u | (status.ScanCode << 16) | (status.IsMenuKeyDown ? 1u << 29 : 0u) |
                            (status.IsKeyReleased ? 3u << 30 : 0u));
    return S_OK;
  }
  HRESULT get_PhysicalKeyStatus(wv::COREWEBVIEW2_PHYSICAL_KEY_STATUS* out) {
    if (!out) return E_POINTER;
    *out = status;
    return S_OK;
  }
  HRESULT get_Handled(BOOL* out) {
    if (!out) return E_POINTER;
    *out = handled;
    return S_OK;
  }
  HRESULT put_Handled(BOOL value) {
    handled = value;
    return S_OK;
  }
};

const wv::ICoreWebView2AcceleratorKeyPressedEventArgsVtbl KeyArgs::table{
    ENGINE_UNKNOWN_ENTRIES(KeyArgs),
    slot<&KeyArgs::get_KeyEventKind>,
    slot<&KeyArgs::get_VirtualKey>,
    slot<&KeyArgs::get_KeyEventLParam>,
    slot<&KeyArgs::get_PhysicalKeyStatus>,
    slot<&KeyArgs::get_Handled>,
    slot<&KeyArgs::put_Handled>,
};

// Calls every registered handler of one kind with `args`; a handler may remove itself meanwhile.
template <class Handler, class Sender, class Args>
int raise(Handlers<Handler>& list, Sender* sender, Args* args) {
  // Iterates over a copy, so a handler that removes itself during Invoke does not disturb the
  // loop.
  const auto handlers = list.registered;
  int called = 0;
  for (const auto& [token, handler] : handlers) {
    // Keeps the handler alive through its own call even if it removes itself inside it.
    abi::add_ref(handler);
    // Counts the host's handlers that are running, including nested raises.
    ++engine().raising;
    handler->lpVtbl->Invoke(handler, sender, args->pointer());
    --engine().raising;
    abi::release(handler);
    ++called;
  }
  // The count becomes "handlers" in the replies. Zero means no handler was registered.
  return called;
}

// The page's postMessage(value) from the document at `source`; answers how many handlers took it.
int raise_web_message(const json& message, std::wstring source) {
  // The args start with the engine's reference and are released after the raise. A handler that
  // keeps them must take its own reference.
  auto* args = new MessageArgs;
  args->source = std::move(source);
  // Invalid UTF-8 in the message is replaced rather than thrown on.
  args->json_text = platform::wide(message.dump(-1, ' ', false, json::error_handler_t::replace));
  // Only a string message gets a string value. For "hi", the JSON text is "\"hi\"" and the string
  // is hi.
  if (message.is_string()) args->string_value = platform::wide(message.get<std::string>());
  const int handlers = raise(engine().web_message_received, engine().web_view, args);
  args->Release();
  return handlers;
}

// {"op": "post", "message": <value>, "source"?: <uri>}: the page's postMessage(value).
json post_web_message(const json& command) {
  // A setting the host never put counts as enabled. Indexing is reached only when the key exists,
  // so nothing is inserted into `settings`.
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
  // A missing "uri" raises the request with an empty address.
  args->uri = platform::wide(command.value("uri", std::string()));
  const int handlers = raise(engine().new_window_requested, engine().web_view, args);
  // Read before Release, while the args are still alive.
  json reply = {{"handlers", handlers}, {"handled", args->handled != FALSE},
                {"new_window", args->new_window != nullptr}};
  args->Release();
  return reply;
}

// {"op": "process_failed", "kind": <number>}: one of the runtime's processes ended.
json fail_process(const json& command) {
  auto* args = new ProcessFailedArgs;
  // The number is used as the enum value just as given.
  args->kind = static_cast<wv::COREWEBVIEW2_PROCESS_FAILED_KIND>(command.at("kind").get<int>());
  const int handlers = raise(engine().process_failed, engine().web_view, args);
  args->Release();
  return {{"handlers", handlers}};
}

// Runs the completions the engine held back, as a runtime that completes them late would.
json complete_held() {
  // Moving out means completions queued while these run land in a fresh list and wait for the next
  // command. A moved-from vector is valid but unspecified, so clear() makes it surely empty.
  auto held = std::move(engine().held_completions);
  engine().held_completions.clear();
  for (auto& complete : held) complete();
  return {{"completed", held.size()}};
}

}  // namespace

// {"op": "key", "key": <virtual key>, "ctrl"?, "shift"?, "alt"?, "up"?}: the key as the runtime
// raises it before the page sees it, with the modifiers held in the thread's keyboard state as the
// host reads them; answers whether a handler marked it handled.
json press_key(const json& command) {
  // Alt picks the SYSTEM kinds; for example, alt with up gives SYSTEM_KEY_UP. WasKeyDown is true
  // only on release.
  auto* args = new KeyArgs;
  const bool alt = command.value("alt", false);
  const bool up = command.value("up", false);
  args->virtual_key = command.at("key").get<UINT>();
  args->kind = alt ? (up ? wv::COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP : wv::COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN)
                   : (up ? wv::COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP : wv::COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN);
  args->status.RepeatCount = 1;
  // The scan code comes from the thread's keyboard layout.
  args->status.ScanCode = MapVirtualKeyW(args->virtual_key, MAPVK_VK_TO_VSC);
  args->status.IsMenuKeyDown = alt;
  args->status.WasKeyDown = up;
  args->status.IsKeyReleased = up;
  // Saves the thread's keyboard state. The modifiers are then forced, both generic and left keys,
  // and the saved state is put back after the raise. A modifier the command leaves false is
  // cleared even if it was down.
  BYTE saved[256] = {};
  GetKeyboardState(saved);
  BYTE held[256];
  std::copy(std::begin(saved), std::end(saved), std::begin(held));
  auto hold = [&](int key, bool down) { held[key] = down ? 0x80 : 0; };
  hold(VK_CONTROL, command.value("ctrl", false));
  hold(VK_LCONTROL, command.value("ctrl", false));
  hold(VK_SHIFT, command.value("shift", false));
  hold(VK_LSHIFT, command.value("shift", false));
  hold(VK_MENU, alt);
  hold(VK_LMENU, alt);
  SetKeyboardState(held);
  // This event belongs to the controller, so the controller is the sender.
  const int handlers = raise(engine().accelerator_key_pressed, engine().controller, args);
  SetKeyboardState(saved);
  json reply = {{"handlers", handlers}, {"handled", args->handled != FALSE}};
  args->Release();
  return reply;
}

// Created on first use and shared by every file of the engine.
EngineState& engine() {
  static EngineState state;
  return state;
}

void record(std::string_view what, json fields) {
  fields["host"] = what;
  // Until the export has stored the UI thread, ui_thread is 0 and no call is flagged.
  if (engine().ui_thread && GetCurrentThreadId() != engine().ui_thread) fields["off_ui_thread"] = true;
  send_record(std::move(fields));
}

bool start_navigation(const std::wstring& uri, bool user_initiated) {
  auto* args = new NavigationArgs;
  args->uri = uri;
  args->user_initiated = user_initiated;
  // Ids count from 1 and advance for every navigation, cancelled ones too.
  args->id = ++engine().next_navigation_id;
  const int handlers = raise(engine().navigation_starting, engine().web_view, args);
  const bool cancelled = args->cancel != FALSE;
  args->Release();
  // Only a navigation that goes on changes the current document, and that happens before the
  // record is sent.
  if (!cancelled) engine().source = uri;
  record("navigation", {{"uri", text_of(uri.c_str())}, {"handlers", handlers}, {"cancelled", cancelled}});
  return !cancelled;
}

void acknowledge_batch_later(json number) {
  // About one frame of a shown page.
  constexpr DWORD frame_ms = 16;
  // The wait runs on its own thread, and the message is raised back on the UI thread through the
  // queue, so the UI thread never sleeps.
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
  // A missing op becomes empty and is answered as an unknown op.
  const std::string op = command.value("op", std::string());
  json reply;
  try {
    if (op == "post") {
      reply = post_web_message(command);
    } else if (op == "fetch") {
      // Returns without the common reply below, so fetch must send its own reply.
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
      // Reports false when there is no parent yet or the post failed.
      reply = {{"posted", top && PostMessageW(top, WM_CLOSE, 0, 0)}};
    } else if (op == "process_failed") {
      reply = fail_process(command);
    } else if (op == "key") {
      reply = press_key(command);
    } else if (op == "complete_held") {
      reply = complete_held();
    } else if (op == "inspect") {
      reply = window_report();
    } else {
      reply = {{"error", "unknown op " + op}};
    }
  } catch (const std::exception& error) {
    // JSON errors, such as a missing "message" or a wrongly typed "kind", become an error reply
    // instead of escaping the UI thread.
    reply = {{"error", error.what()}};
  }
  // A command without an id is answered with a null reply id.
  reply["reply"] = command.value("id", json());
  record("reply", std::move(reply));
}

}  // namespace vantorin::test_engine
