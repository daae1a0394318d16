#pragma once
// The page's listeners and the events queued for it, as the window hosts keep them: an emit
// queues its events only when the page listens to their name, and the host's main thread takes
// them in batches (shell/event_delivery.hpp).

#include "shell/event_delivery.hpp"

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace vantorin::shell {

// The page's listeners and the events queued for it; any thread, under `lock`.
struct PageEvents {
  std::mutex lock;
  // "[name,payload]" items joined by ",", one string for each call that queued them
  std::deque<std::string> pending;
  bool flush_scheduled = false;
  std::map<std::string, std::set<double>, std::less<>> listeners;  // event name -> listener ids
  EventDelivery delivery;  // the host's main thread only, outside `lock`
};

// A new document starts with no listeners, nothing queued and no batch of its own.
void forget_listeners(PageEvents& events);

// The page starts or stops listening to `event` with listener `id`.
void listen(PageEvents& events, std::string_view event, double id);
void unlisten(PageEvents& events, std::string_view event, double id);

// Queues one item per payload when the page listens to `event`; true when the host must schedule
// a flush, which takes the queue in batches (shell/event_delivery.hpp).
bool queue_events(PageEvents& events, std::string_view event, std::span<const std::string> payloads);
std::string take_queued_events(PageEvents& events);
// Takes the oldest of what is queued, whole calls' worth of items, up to about `budget` bytes (at
// least one call's). When more is left, no flush is scheduled for it: the host takes it later
// itself, and learns of it from `has_queued_events`.
std::string take_queued_events(PageEvents& events, std::size_t budget);
bool has_queued_events(PageEvents& events);

}  // namespace vantorin::shell
