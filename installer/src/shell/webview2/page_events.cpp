// Events to the page, in batches, as shell/event_delivery.hpp decides: each emit only queues the
// event; a few milliseconds later one web message hands the page a batch,
// {"events": [[name, payload], …], "batch": number}, and the page answers {"batch": number} once
// it has drawn a frame after it. Events nobody listens to are dropped, and so are log lines the
// page would no longer show.

#include "shell/webview2/host.hpp"

#include "platform/windows/wide.hpp"

#include <fmt/format.h>

namespace vantorin::shell {

namespace webview2 {

void flush_events(Host& host) {
  if (!host.view || !host.window) return;
  const EventBatch batch = take_event_batch(host.events);
  if (batch.items.empty()) return;
  const std::wstring message = platform::wide(fmt::format("{{\"events\":[{}],\"batch\":{}}}", batch.items, batch.number));
  host.view->PostWebMessageAsJson(message.c_str());
  // A batch the runtime dropped (a navigation under way) is never acknowledged.
  SetTimer(host.window, acknowledgement_timer, static_cast<UINT>(event_acknowledgement_limit.count()), nullptr);
}

void batch_acknowledged(Host& host, std::uint64_t number) {
  const bool more = event_batch_acknowledged(host.events, number);
  if (!host.events.delivery.with_page && host.window) KillTimer(host.window, acknowledgement_timer);
  if (more) flush_events(host);
}

}  // namespace webview2

// PostMessage is safe from any thread; the UI thread starts the batch's short timer.
Result<void> emit_each(const AppHandle& app, std::string_view event,
                       std::span<const std::string> payloads) {
  if (has_window(app, main_window_label) && queue_events(app.host->events, event, payloads)) {
    if (HWND target = app.host->message_window.load()) PostMessageW(target, webview2::events_queued_message, 0, 0);
  }
  return {};
}

Result<void> emit_lines(const AppHandle& app, std::string_view event,
                        std::span<const std::string> payloads, std::size_t kept) {
  if (has_window(app, main_window_label) && queue_lines(app.host->events, event, payloads, kept)) {
    if (HWND target = app.host->message_window.load()) PostMessageW(target, webview2::events_queued_message, 0, 0);
  }
  return {};
}

}  // namespace vantorin::shell
