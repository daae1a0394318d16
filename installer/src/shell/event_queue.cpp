#include "shell/event_queue.hpp"

#include "shell/event_items.hpp"

#include <utility>

namespace vantorin::shell {

void forget_listeners(PageEvents& events) {
  std::lock_guard guard(events.lock);
  events.listeners.clear();
  events.pending.clear();
  events.flush_scheduled = false;
  events.delivery.with_page = false;
}

void listen(PageEvents& events, std::string_view event, double id) {
  std::lock_guard guard(events.lock);
  events.listeners[std::string(event)].insert(id);
}

void unlisten(PageEvents& events, std::string_view event, double id) {
  std::lock_guard guard(events.lock);
  if (auto found = events.listeners.find(event); found != events.listeners.end()) {
    found->second.erase(id);
    if (found->second.empty()) events.listeners.erase(found);
  }
}

bool queue_events(PageEvents& events, std::string_view event, std::span<const std::string> payloads) {
  if (payloads.empty()) return false;
  {
    std::lock_guard guard(events.lock);
    if (!events.listeners.contains(event)) return false;
  }
  // Serialised outside the lock, so the main thread's flush never waits for a large batch.
  std::string items = event_items(event, payloads);
  std::lock_guard guard(events.lock);
  if (!events.listeners.contains(event)) return false;
  events.pending.push_back(std::move(items));
  return !std::exchange(events.flush_scheduled, true);
}

std::string take_queued_events(PageEvents& events, std::size_t budget) {
  std::lock_guard guard(events.lock);
  std::string batch;
  while (!events.pending.empty() && (batch.empty() || batch.size() + events.pending.front().size() <= budget)) {
    if (batch.empty()) {
      batch = std::move(events.pending.front());
    } else {
      batch += ',';
      batch += events.pending.front();
    }
    events.pending.pop_front();
  }
  if (events.pending.empty()) events.flush_scheduled = false;
  return batch;
}

std::string take_queued_events(PageEvents& events) {
  return take_queued_events(events, std::string::npos);
}

bool has_queued_events(PageEvents& events) {
  std::lock_guard guard(events.lock);
  return !events.pending.empty();
}

}  // namespace vantorin::shell
