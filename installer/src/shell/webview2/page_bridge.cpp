// The page's way in: web messages {"id", "cmd", "args"} from `window.chrome.webview`, each
// answered by a web message {"id", "ok"} or {"id", "err"} (page_messages.hpp); the calls are routed
// as every host routes them (shell/host_core.hpp). Only the page on the local origin is heard.

#include "shell/bounded_json.hpp"
#include "shell/page_origin.hpp"
#include "shell/page_scripts.hpp"
#include "shell/webview2/host.hpp"
#include "shell/webview2/host_handler.hpp"
#include "shell/webview2/strings.hpp"

#include <fmt/format.h>

namespace vantorin::shell::webview2 {

namespace {

using nlohmann::json;

void post_to_page(Host& host, const Answer& message) {
  if (!host.view) return;
  const std::wstring text =
      platform::wide(message.dump(-1, ' ', false, json::error_handler_t::replace));
  host.view->PostWebMessageAsJson(text.c_str());
}

Responder make_responder(Host& host, json id) {
  std::weak_ptr<Host> weak = host.core.self;
  auto answered = std::make_shared<std::atomic<bool>>(false);
  return Responder{[weak, id = std::move(id), answered](Result<Answer> answer) {
    if (answered->exchange(true)) return;  // answered at most once
    auto alive = weak.lock();
    if (!alive) return;
    Answer message{{"id", id}};
    if (answer) message["ok"] = std::move(*answer);
    else message["err"] = answer.error().chain();
    on_main(*alive, [alive, message = std::move(message)] { post_to_page(*alive, message); });
  }};
}

// Only a resizable window is ever maximised; the window "main" is not.
void toggle_maximize(Host& host) {
  if (host.window && (GetWindowLongPtrW(host.window, GWL_STYLE) & WS_THICKFRAME)) {
    ShowWindow(host.window, IsZoomed(host.window) ? SW_RESTORE : SW_MAXIMIZE);
  }
}

void take_message(Host& host, const std::string& text, bool local) {
  const BoundedJson parsed = parse_bounded_json(text);
  const json& message = parsed.value;
  // {"batch": number}: the page has drawn a frame after that batch of events.
  if (local && message.is_object() && message.size() == 1 && message.contains("batch") &&
      message["batch"].is_number_unsigned()) {
    batch_acknowledged(host, message["batch"].get<std::uint64_t>());
    return;
  }
  // Without an id there is nobody to answer.
  if (message.is_discarded() || !message.is_object() || !message.contains("id") ||
      !message["id"].is_number()) {
    return;
  }
  Responder responder = make_responder(host, message["id"]);
  if (parsed.too_deep) {
    reject(responder, too_deep_text());
    return;
  }
  take_page_call({handle_of(host), host.core.spec, &host.events, [&host] { toggle_maximize(host); }}, message,
                 local, std::move(responder));
}

HRESULT message_received(Host& host, ICoreWebView2WebMessageReceivedEventArgs* args) {
  if (!args) return E_POINTER;
  const auto source = take_string([&](LPWSTR* out) { return args->get_Source(out); });
  const auto text = take_string([&](LPWSTR* out) { return args->get_WebMessageAsJson(out); });
  if (!text) return S_OK;
  take_message(host, *text, source && is_local_page_uri(*source));
  return S_OK;
}

// Runs in the top document only, as the WebKitGTK host injects into the top frame only.
std::wstring top_frame_only(std::string_view script) {
  return platform::wide(fmt::format("if (window === window.top) {{\n{}\n}}\n", script));
}

}  // namespace

Result<void> connect_bridge(Host& host) {
  EventToken token{};
  auto handler = make_host_handler<ICoreWebView2WebMessageReceivedEventHandler>(
      host, [](Host& host, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
        return message_received(host, args);
      });
  if (HRESULT added = host.view->add_WebMessageReceived(handler.get(), &token); FAILED(added)) {
    return fail(context("ligando a ponte da página", platform::com_error(added)));
  }
  return {};
}

std::vector<std::wstring> page_scripts_for_webview(const SetupContext& context) {
  std::vector<std::wstring> scripts;
  for (std::size_t i = 0; i < context.page_scripts.size(); ++i) {
    if (i > 0) {
      scripts.push_back(top_frame_only(context.page_scripts[i]));
      continue;
    }
    // The first script is the bridge, written against a `post` function that this host
    // supplies: each call posts one web message with an id of its own and settles with the
    // reply of that id; event batches go to the page's delivery function, and each is
    // acknowledged with its number once the page has drawn a frame after it.
    scripts.push_back(top_frame_only(fmt::format(
        "(function (post) {{\n{0}\n}})((function (webview) {{\n"
        "  let next = 0;\n"
        "  const pending = new Map();\n"
        "  webview.addEventListener('message', (event) => {{\n"
        "    const message = event.data;\n"
        "    if (!message || typeof message !== 'object') return;\n"
        "    if (Array.isArray(message.events)) {{\n"
        "      if (window.{1}) window.{1}(message.events);\n"
        "      const acknowledge = () => webview.postMessage({{ batch: message.batch }});\n"
        "      if (window.{2}) window.{2}().then(acknowledge, acknowledge); else acknowledge();\n"
        "      return;\n"
        "    }}\n"
        "    const settle = pending.get(message.id);\n"
        "    if (!settle) return;\n"
        "    pending.delete(message.id);\n"
        "    settle(JSON.stringify('err' in message ? {{ err: message.err }} : {{ ok: message.ok }}));\n"
        "  }});\n"
        "  return (text) => new Promise((settle) => {{\n"
        "    const id = ++next;\n"
        "    const call = JSON.parse(text);\n"
        "    pending.set(id, settle);\n"
        "    webview.postMessage({{ id, cmd: call.cmd, args: call.args }});\n"
        "  }});\n"
        "}})(window.chrome.webview));\n",
        context.page_scripts[i], event_delivery_function, frame_drawn_function)));
  }
  return scripts;
}

namespace {

using ScriptsAdded = std::function<void(Result<void>)>;

// Adds script `index` and, once the runtime has taken it, the next one: each is active only once
// its completion came, and the page is loaded after all of them.
void add_script(Host& host, std::shared_ptr<const std::vector<std::wstring>> scripts, std::size_t index,
                std::shared_ptr<const ScriptsAdded> then) {
  if (index == scripts->size()) {
    (*then)({});
    return;
  }
  auto handler = make_host_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      host, [scripts, index, then](Host& host, HRESULT result, LPCWSTR) {
        if (FAILED(result)) (*then)(fail(context("preparando a página", platform::com_error(result))));
        else add_script(host, scripts, index + 1, then);
        return S_OK;
      });
  if (HRESULT added = host.view->AddScriptToExecuteOnDocumentCreated((*scripts)[index].c_str(), handler.get());
      FAILED(added)) {
    (*then)(fail(context("preparando a página", platform::com_error(added))));
  }
}

}  // namespace

void add_page_scripts(Host& host, std::function<void(Result<void>)> then) {
  add_script(host, std::make_shared<const std::vector<std::wstring>>(page_scripts_for_webview(*host.context)),
             0, std::make_shared<const ScriptsAdded>(std::move(then)));
}

}  // namespace vantorin::shell::webview2
