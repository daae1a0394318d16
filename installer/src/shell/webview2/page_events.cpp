// Events to the page, in batches: each emit only queues the event, and one web message a few
// milliseconds later hands the page everything queued since ({"events": [[name, payload], …]}),
// so a burst of thousands of log lines costs a few messages instead of thousands. Events nobody
// listens to are dropped.

#include "shell/webview2/host.hpp"

#include "platform/windows/wide.hpp"

namespace vantorin::shell {

namespace webview2 {

void flush_events(Host& host) {
  const std::string batch = take_queued_events(host.events);
  if (!host.view || batch.empty()) return;
  const std::wstring message = platform::wide("{\"events\":[" + batch + "]}");
  host.view->PostWebMessageAsJson(message.c_str());
}

}  // namespace webview2

Result<void> emit_each(const AppHandle& app, std::string_view event,
                       std::span<const std::string> payloads) {
  Host& host = *app.host;
  if (!host.window_alive) return {};
  // PostMessage is safe from any thread; the UI thread starts the batch's short timer.
  if (queue_events(host.events, event, payloads)) {
    if (HWND target = host.message_window.load()) PostMessageW(target, webview2::events_queued_message, 0, 0);
  }
  return {};
}

}  // namespace vantorin::shell
