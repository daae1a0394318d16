// Events to the page, in batches: each emit only queues the event, and one script evaluation a
// few milliseconds later hands the page what is queued, so a burst of thousands of log lines costs
// a few evaluations instead of thousands. One batch is with the page at a time, of at most about
// `batch_budget` bytes: what is queued meanwhile, or left over, goes once the page has drawn a
// frame after the last one, so the page keeps drawing however fast the events come. Events nobody
// listens to are dropped.

#include "shell/page_scripts.hpp"
#include "shell/webkitgtk/host.hpp"

#include <fmt/format.h>

namespace vantorin::shell {

namespace webkitgtk {

namespace {

constexpr guint batch_interval_ms = 8;
// Larger batches show a burst's last lines sooner, smaller ones draw more frames during it; at
// 1 MiB (about 7,000 log lines) a 20,000-line burst takes three.
constexpr std::size_t batch_budget = 1024 * 1024;

struct FlushTask {
  std::weak_ptr<Host> host;
};

void deliver_queued(Host& host);

// The page answers once it has drawn a frame after the batch; the next batch goes then.
void frame_drawn(GObject* view, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<FlushTask> task(static_cast<FlushTask*>(data));
  // A page that could not answer (it was being replaced) gets the next batch all the same.
  GError* error = nullptr;
  if (JSCValue* value =
          webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
    g_object_unref(value);
  }
  g_clear_error(&error);
  auto host = task->host.lock();
  if (!host) return;
  host->delivering = false;
  if (std::exchange(host->deliver_when_taken, false)) deliver_queued(*host);
}

void deliver_queued(Host& host) {
  if (host.delivering) {
    host.deliver_when_taken = true;
    return;
  }
  const std::string batch = take_queued_events(host.events, batch_budget);
  if (!host.view || batch.empty()) return;
  if (has_queued_events(host.events)) host.deliver_when_taken = true;
  // A call of the delivery function with the batch itself as its argument: the engine reads a
  // script of this shape with its JSON reader, and there is no string literal to escape or parse.
  const std::string script = fmt::format("{}([{}]);", event_delivery_function, batch);
  webkit_web_view_evaluate_javascript(host.view, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
  static const std::string after_frame =
      fmt::format("return window.{0} ? window.{0}() : null;", frame_drawn_function);
  host.delivering = true;
  webkit_web_view_call_async_javascript_function(
      host.view, after_frame.c_str(), static_cast<gssize>(after_frame.size()), nullptr, nullptr,
      nullptr, nullptr, frame_drawn, new FlushTask{host.self});
}

gboolean flush_events(gpointer data) {
  if (auto host = static_cast<FlushTask*>(data)->host.lock()) deliver_queued(*host);
  return G_SOURCE_REMOVE;
}

void schedule_flush(const std::weak_ptr<Host>& host) {
  g_timeout_add_full(G_PRIORITY_DEFAULT, batch_interval_ms, flush_events, new FlushTask{host},
                     [](gpointer data) { delete static_cast<FlushTask*>(data); });
}

}  // namespace

}  // namespace webkitgtk

Result<void> emit_each(const AppHandle& app, std::string_view event,
                       std::span<const std::string> payloads) {
  Host& host = *app.host;
  if (!host.window_alive) return {};
  // g_timeout_add is safe from any thread; the flush runs on the main loop.
  if (queue_events(host.events, event, payloads)) {
    webkitgtk::schedule_flush(host.self);
  }
  return {};
}

}  // namespace vantorin::shell
