// Events to the page, in batches, as shell/event_delivery.hpp decides: each emit only queues the
// event; a few milliseconds later one script evaluation hands the page a batch, and the page's
// frame-drawn function, called right after it, acknowledges it once the page has drawn a frame.
// Events nobody listens to are dropped, and so are log lines the page would no longer show.

#include "shell/page_scripts.hpp"
#include "shell/webkitgtk/host.hpp"

#include <fmt/format.h>

namespace vantorin::shell {

namespace webkitgtk {

namespace {

struct FlushTask {
  std::weak_ptr<Host> host;
  std::uint64_t batch = 0;
};

void deliver_queued(Host& host);

// The page's acknowledgement of a batch. A page that could not answer (it was being replaced)
// settles the call with an error, which releases the batch all the same.
void frame_drawn(GObject* view, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<FlushTask> task(static_cast<FlushTask*>(data));
  GError* error = nullptr;
  if (JSCValue* value =
          webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
    g_object_unref(value);
  }
  g_clear_error(&error);
  auto host = task->host.lock();
  if (host && event_batch_acknowledged(host->events, task->batch)) deliver_queued(*host);
}

void deliver_queued(Host& host) {
  if (!host.view) return;
  const EventBatch batch = take_event_batch(host.events);
  if (batch.items.empty()) return;
  // A call of the delivery function with the batch itself as its argument: the engine reads a
  // script of this shape with its JSON reader, and there is no string literal to escape or parse.
  const std::string script = fmt::format("{}([{}]);", event_delivery_function, batch.items);
  webkit_web_view_evaluate_javascript(host.view, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
  static const std::string after_frame =
      fmt::format("return window.{0} ? window.{0}() : null;", frame_drawn_function);
  webkit_web_view_call_async_javascript_function(
      host.view, after_frame.c_str(), static_cast<gssize>(after_frame.size()), nullptr, nullptr,
      nullptr, nullptr, frame_drawn, new FlushTask{host.core.self, batch.number});
}

gboolean flush_events(gpointer data) {
  if (auto host = static_cast<FlushTask*>(data)->host.lock()) deliver_queued(*host);
  return G_SOURCE_REMOVE;
}

void schedule_flush(const std::weak_ptr<Host>& host) {
  g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(event_gathering_delay.count()), flush_events,
                     new FlushTask{host}, [](gpointer data) { delete static_cast<FlushTask*>(data); });
}

}  // namespace

}  // namespace webkitgtk

// g_timeout_add is safe from any thread; the flush runs on the main loop.
Result<void> emit_each(const AppHandle& app, std::string_view event,
                       std::span<const std::string> payloads) {
  if (has_window(app, main_window_label) && queue_events(app.host->events, event, payloads)) {
    webkitgtk::schedule_flush(app.host->core.self);
  }
  return {};
}

Result<void> emit_lines(const AppHandle& app, std::string_view event,
                        std::span<const std::string> payloads, std::size_t kept) {
  if (has_window(app, main_window_label) && queue_lines(app.host->events, event, payloads, kept)) {
    webkitgtk::schedule_flush(app.host->core.self);
  }
  return {};
}

}  // namespace vantorin::shell
