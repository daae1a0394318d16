#pragma once
// The page's listeners and the events queued for it, as the window hosts keep them: an emit
// queues its events only when the page listens to their name, and the host's main thread takes
// them in batches (shell/event_delivery.hpp).
//
// What waits is bounded whatever is emitted and however slowly the page draws. Log lines, of which
// the page shows only the newest few, wait in a queue of their own that holds no more lines than
// the page keeps and no more than `pending_line_bytes` of them: an older line that has not gone
// out yet is dropped when a newer one comes. Every other event (a step, a percentage, the end of a
// run, the window's closing) is never dropped, and goes out with the next batch, in its place
// among the lines.

#include "shell/event_delivery.hpp"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace vantorin::shell {

// The most bytes of log lines held for the page at a time; more than that when one line alone is
// longer. Lines of a usual length meet the page's own limit in lines long before this; long ones
// (the runner's 64 KiB pieces of a huge line) are what the page takes longest to draw: measured on
// the WebKitGTK window, a 64 MiB line's last piece showed 6 to 8 s after it was written with 1 MiB
// here, and 0.8 to 0.9 s with 256 KiB.
inline constexpr std::size_t pending_line_bytes = 256 * 1024;

// One event waiting for the page: its "[name,payload]" item, and its place among all the events
// queued, which keeps the order when the two queues are taken together.
struct QueuedEvent {
  std::uint64_t order = 0;
  std::string item;
};

// The page's listeners and the events queued for it; any thread, under `lock`.
struct PageEvents {
  std::mutex lock;
  std::deque<QueuedEvent> lines;   // log lines, oldest first
  std::size_t line_bytes = 0;      // the size of their items
  std::deque<QueuedEvent> others;  // every other event, oldest first
  std::uint64_t next_order = 0;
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
// a flush, which takes what is queued in batches (shell/event_delivery.hpp).
bool queue_events(PageEvents& events, std::string_view event, std::span<const std::string> payloads);
// The same for log lines, of which the page keeps the newest `kept`: of the lines queued, only the
// newest `kept` and at most `pending_line_bytes` of them (always the newest one) stay.
bool queue_lines(PageEvents& events, std::string_view event, std::span<const std::string> payloads,
                 std::size_t kept);
// Takes everything queued, in the order it was emitted: the items joined by ",".
std::string take_queued_events(PageEvents& events);
bool has_queued_events(PageEvents& events);

}  // namespace vantorin::shell
