/*
 * Producers on any thread check for a listener, build items outside the mutex, then recheck and
 * append under it, stamping each with next_order. take_queued_events merges the two queues by that
 * stamp into one comma-joined string. Through flush_scheduled, only the first queueing call after
 * a take or a forget reports that a flush is needed.
 */
#include "shell/event_queue.hpp"

#include "shell/event_items.hpp"

#include <utility>
#include <vector>

namespace vantorin::shell {

namespace {

bool listened_to(PageEvents& events, std::string_view event) {
  std::lock_guard guard(events.lock);
  return events.listeners.contains(event);
}

// Under the lock: whether a flush must be scheduled for what was just queued.
bool needs_flush(PageEvents& events) { return !std::exchange(events.flush_scheduled, true); }

}  // namespace

// Clearing with_page lets the new document's first batch go out without waiting for an
// acknowledgement of the old document's batch.
void forget_listeners(PageEvents& events) {
  std::lock_guard guard(events.lock);
  events.listeners.clear();
  events.lines.clear();
  events.line_bytes = 0;
  events.others.clear();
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
    // Dropping an emptied set makes the name count as not listened to.
    if (found->second.empty()) events.listeners.erase(found);
  }
}

bool queue_events(PageEvents& events, std::string_view event, std::span<const std::string> payloads) {
  if (payloads.empty() || !listened_to(events, event)) return false;
  // Serialised outside the lock, so the main thread's flush never waits for a large batch.
  const std::string head = event_item_head(event);
  std::vector<std::string> items;
  items.reserve(payloads.size());
  for (const auto& payload : payloads) items.push_back(event_item(head, payload));
  std::lock_guard guard(events.lock);
  // The listener may have gone while the items were built, and nothing is queued for a name no
  // longer listened to.
  if (!events.listeners.contains(event)) return false;
  for (auto& item : items) events.others.push_back({events.next_order++, std::move(item)});
  return needs_flush(events);
}

bool queue_lines(PageEvents& events, std::string_view event, std::span<const std::string> payloads,
                 std::size_t kept) {
  if (payloads.empty() || kept == 0 || !listened_to(events, event)) return false;
  // Of this call's lines only the newest can stay: the older ones are never serialised.
  const std::string head = event_item_head(event);
  std::size_t first = payloads.size();
  std::size_t bytes = 0;
  // Walks back from the newest payload, taking at most `kept` and stopping before the byte limit,
  // but always taking the newest. With a 10-byte head and three 150000-byte payloads, the newest
  // item is 150011 bytes. Adding the next would make 300022 > 262144, so only the newest is built.
  while (first > 0 && payloads.size() - first < kept) {
    const std::size_t size = head.size() + payloads[first - 1].size() + 1;
    if (first < payloads.size() && bytes + size > pending_line_bytes) break;
    bytes += size;
    --first;
  }
  std::vector<std::string> items;
  items.reserve(payloads.size() - first);
  for (std::size_t i = first; i < payloads.size(); ++i) items.push_back(event_item(head, payloads[i]));

  std::lock_guard guard(events.lock);
  if (!events.listeners.contains(event)) return false;
  for (auto& item : items) {
    events.line_bytes += item.size();
    events.lines.push_back({events.next_order++, std::move(item)});
  }
  // The oldest lines that have not gone out yet make room; the newest one always stays.
  while (events.lines.size() > kept || (events.lines.size() > 1 && events.line_bytes > pending_line_bytes)) {
    events.line_bytes -= events.lines.front().item.size();
    events.lines.pop_front();
  }
  return needs_flush(events);
}

std::string take_queued_events(PageEvents& events) {
  std::lock_guard guard(events.lock);
  // One comma per item reserves one byte more than the separators need.
  std::size_t size = events.line_bytes + events.lines.size() + events.others.size();
  for (const auto& other : events.others) size += other.item.size();
  std::string batch;
  batch.reserve(size);
  auto& lines = events.lines;
  auto& others = events.others;
  while (!lines.empty() || !others.empty()) {
    // Orders are unique, so the strict < always decides which queue goes next.
    const bool line_first = !lines.empty() && (others.empty() || lines.front().order < others.front().order);
    auto& from = line_first ? lines : others;
    if (!batch.empty()) batch += ',';
    batch += from.front().item;
    from.pop_front();
  }
  events.line_bytes = 0;
  // The next queueing call reports a flush again.
  events.flush_scheduled = false;
  return batch;
}

bool has_queued_events(PageEvents& events) {
  std::lock_guard guard(events.lock);
  return !events.lines.empty() || !events.others.empty();
}

}  // namespace vantorin::shell
