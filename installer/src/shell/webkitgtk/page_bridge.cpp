// The page's way in: one script message handler that takes {"cmd", "args"} messages and answers
// each through its reply, {"ok": value} or {"err": text}; the calls are routed as every host
// routes them (shell/host_core.hpp).

#include "shell/bounded_json.hpp"
#include "shell/page_origin.hpp"
#include "shell/webkitgtk/host.hpp"

#include <fmt/format.h>

namespace vantorin::shell::webkitgtk {

namespace {

using nlohmann::json;

// One pending reply; answered at most once, on the main thread.
struct ReplySlot {
  // Null once answered, so a second answer does nothing; until then it holds its own reference to
  // the reply.
  WebKitScriptMessageReply* reply = nullptr;
  // The script context the reply's string value is made in, referenced for as long as the reply is
  // held.
  JSCContext* context = nullptr;
};

// Only the first call sends: the reply and context are released and cleared, so any later call
// returns at once.
void send_reply(ReplySlot& slot, const Answer& message) {
  if (!slot.reply) return;
  // The answer goes to the page as JSON text; replace puts a replacement character for invalid
  // UTF-8 instead of throwing.
  const std::string text = message.dump(-1, ' ', false, json::error_handler_t::replace);
  JSCValue* value = jsc_value_new_string(slot.context, text.c_str());
  webkit_script_message_reply_return_value(slot.reply, value);
  g_object_unref(value);
  webkit_script_message_reply_unref(slot.reply);
  g_object_unref(slot.context);
  slot.reply = nullptr;
  slot.context = nullptr;
}

Responder make_responder(Host& host, WebKitScriptMessageReply* reply, JSCContext* context) {
  // Both references are taken here because the responder may be called after this signal handler
  // has returned.
  auto slot = std::make_shared<ReplySlot>(ReplySlot{webkit_script_message_reply_ref(reply),
                                                    JSC_CONTEXT(g_object_ref(context))});
  // Weak, so a responder called after the host is gone does nothing instead of touching a freed
  // Host.
  std::weak_ptr<Host> weak = host.core.self;
  return Responder{[slot, weak](Result<Answer> answer) {
    auto alive = weak.lock();
    if (!alive) return;
    Answer message = answer ? Answer{{"ok", std::move(*answer)}} : Answer{{"err", answer.error().chain()}};
    // The reply is sent on the main thread whichever thread settles the call.
    on_main(*alive, [slot, message = std::move(message)] { send_reply(*slot, message); });
  }};
}

// Only a resizable window is ever maximised; the window "main" is not.
void toggle_maximize(Host& host) {
  if (!host.window || !gtk_window_get_resizable(GTK_WINDOW(host.window))) return;
  // Flips between the two states by reading the current one.
  if (gtk_window_is_maximized(GTK_WINDOW(host.window))) gtk_window_unmaximize(GTK_WINDOW(host.window));
  else gtk_window_maximize(GTK_WINDOW(host.window));
}

void take_message(Host& host, const std::string& text, Responder responder) {
  const BoundedJson parsed = parse_bounded_json(text);
  // Too deep but parsed is refused here; a text that did not parse goes on as a discarded value
  // for take_page_call to handle.
  if (parsed.too_deep && !parsed.value.is_discarded()) {
    reject(responder, too_deep_text());
    return;
  }
  // The call counts as coming from the local page only when the view exists and its URI is local.
  const char* uri = host.view ? webkit_web_view_get_uri(host.view) : nullptr;
  take_page_call({handle_of(host), host.core.spec, &host.events, [&host] { toggle_maximize(host); }},
                 parsed.value, uri && is_local_page_uri(uri), std::move(responder));
}

gboolean message_received(WebKitUserContentManager*, JSCValue* value,
                          WebKitScriptMessageReply* reply, gpointer data) {
  auto& host = *static_cast<Host*>(data);
  // The responder is made first, so even a message that is not a string gets an answer and the
  // page's promise settles.
  Responder responder = make_responder(host, reply, jsc_value_get_context(value));
  if (!jsc_value_is_string(value)) {
    reject(responder, "invalid message");
    return TRUE;
  }
  char* text = jsc_value_to_string(value);
  // A null conversion becomes an empty message.
  const std::string message(text ? text : "");
  g_free(text);
  take_message(host, message, std::move(responder));
  return TRUE;
}

}  // namespace

void connect_bridge(Host& host, WebKitUserContentManager* manager) {
  // The detail of the signal is the handler name, so only messages to that handler arrive here.
  const std::string signal = fmt::format("script-message-with-reply-received::{}", message_handler);
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(message_received), &host);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, message_handler,
                                                                        nullptr);
}

void add_page_scripts(const SetupContext& context, WebKitUserContentManager* manager) {
  for (std::size_t i = 0; i < context.page_scripts.size(); ++i) {
    // The first script is the bridge, written against a `post` function that this host supplies.
    const std::string source =
        i == 0 ? fmt::format("(function (post) {{\n{}\n}})((function (handler) {{\n"
                             "  return (message) => handler.postMessage(message);\n"
                             "}})(window.webkit.messageHandlers.{}));\n",
                             context.page_scripts[i], message_handler)
               : std::string(context.page_scripts[i]);
    // Every script goes to the top frame at document start, in list order, so the bridge comes
    // first, before the page's own scripts.
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
  }
}

}  // namespace vantorin::shell::webkitgtk
