// Events to the page, in batches: each emit only queues the event, and one web message a few
// milliseconds later hands the page everything queued since ({"events": [[name, payload], …]}),
// so a burst of thousands of log lines costs a few messages instead of thousands. Events nobody
// listens to are dropped.

#include "shell/event_items.hpp"
#include "shell/webview2/host.hpp"

#include "platform/windows/wide.hpp"

namespace vantorin::shell {

namespace webview2 {

void forget_listeners(Host& host) {
  std::lock_guard guard(host.events_lock);
  host.listeners.clear();
  host.pending_events.clear();
}

void flush_events(Host& host) {
  std::string batch;
  {
    std::lock_guard guard(host.events_lock);
    batch.swap(host.pending_events);
    host.flush_scheduled = false;
  }
  if (!host.view || batch.empty()) return;
  const std::wstring message = platform::wide("{\"events\":[" + batch + "]}");
  host.view->PostWebMessageAsJson(message.c_str());
}

}  // namespace webview2

Result<void> emit_each(const AppHandle& app, std::string_view event,
                       std::span<const nlohmann::json> payloads) {
  Host& host = *app.host;
  if (!host.window_alive || payloads.empty()) return {};
  {
    std::lock_guard guard(host.events_lock);
    if (!host.listeners.contains(event)) return {};
  }
  // Serialised outside the lock, so the main thread's flush never waits for a large batch.
  const std::string items = event_items(event, payloads);
  bool schedule = false;
  {
    std::lock_guard guard(host.events_lock);
    if (!host.listeners.contains(event)) return {};
    if (!host.pending_events.empty()) host.pending_events += ',';
    host.pending_events += items;
    schedule = !std::exchange(host.flush_scheduled, true);
  }
  // PostMessage is safe from any thread; the UI thread starts the batch's short timer.
  if (schedule) {
    if (HWND target = host.message_window.load()) PostMessageW(target, webview2::events_queued_message, 0, 0);
  }
  return {};
}

Result<void> emit(const AppHandle& app, std::string_view event, const nlohmann::json& payload) {
  return emit_each(app, event, std::span(&payload, 1));
}

}  // namespace vantorin::shell
