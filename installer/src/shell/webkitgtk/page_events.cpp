// Events to the page, in batches: each emit only queues the event, and one script evaluation a
// few milliseconds later hands the page everything queued since, so a burst of thousands of log
// lines costs a few evaluations instead of thousands. Events nobody listens to are dropped.

#include "shell/page_scripts.hpp"
#include "shell/webkitgtk/host.hpp"

#include <fmt/format.h>

namespace vantorin::shell {

namespace webkitgtk {

namespace {

constexpr guint batch_interval_ms = 8;

struct FlushTask {
  std::weak_ptr<Host> host;
};

gboolean flush_events(gpointer data) {
  const auto* task = static_cast<FlushTask*>(data);
  auto host = task->host.lock();
  if (!host) return G_SOURCE_REMOVE;
  const std::string batch = take_queued_events(host->events);
  if (host->view && !batch.empty()) {
    // The batch travels as one string for JSON.parse, which reads a large batch faster than
    // the same text parsed as script.
    const std::string text = nlohmann::json("[" + batch + "]").dump();
    const std::string script = fmt::format("window.{0} && window.{0}(JSON.parse({1}));",
                                           event_delivery_function, text);
    webkit_web_view_evaluate_javascript(host->view, script.c_str(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

}  // namespace webkitgtk

Result<void> emit_each(const AppHandle& app, std::string_view event,
                       std::span<const nlohmann::json> payloads) {
  Host& host = *app.host;
  if (!host.window_alive) return {};
  // g_timeout_add is safe from any thread; the flush runs on the main loop.
  if (queue_events(host.events, event, payloads)) {
    g_timeout_add_full(G_PRIORITY_DEFAULT, webkitgtk::batch_interval_ms, webkitgtk::flush_events,
                       new webkitgtk::FlushTask{host.self},
                       [](gpointer data) { delete static_cast<webkitgtk::FlushTask*>(data); });
  }
  return {};
}

}  // namespace vantorin::shell
