#pragma once
// How both window hosts hand the queued events to the page: one batch with the page at a time,
// holding everything queued (which shell/event_queue.hpp bounds), and the next only once the page
// has acknowledged the last one after drawing a frame, so the page keeps drawing however fast the
// events come, and an event never waits behind more than the one batch that is with the page. A hidden page draws no frames: its acknowledgement comes after a
// short time limit of its own (the bridge's frame-drawn function). Batches are numbered, so that
// an acknowledgement of a replaced document's batch releases nothing. Main thread only.

#include <chrono>
#include <cstdint>
#include <string>

namespace vantorin::shell {

struct PageEvents;  // shell/event_queue.hpp

struct EventDelivery {
  std::uint64_t last_batch = 0;  // the number of the last batch handed out
  bool with_page = false;        // that batch still awaits the page's acknowledgement
};

// After the first event of a burst, the wait that gathers the rest of it into the same batch.
inline constexpr std::chrono::milliseconds event_gathering_delay{8};
// The longest a host waits for an acknowledgement that may never come (a message that the
// runtime drops during a navigation); the next batch goes then all the same.
inline constexpr std::chrono::milliseconds event_acknowledgement_limit{1000};

struct EventBatch {
  std::uint64_t number = 0;
  std::string items;  // "[name,payload]" items joined by ",": empty when there is nothing to send
};

// The next batch to send, everything queued, oldest events first, when no batch is with the page;
// it is with the page from then on. Empty when nothing is queued or the last batch awaits its acknowledgement.
EventBatch take_event_batch(PageEvents& events);
// The page acknowledged batch `number`, or the host stopped waiting for it. True when that was the
// batch with the page and more is queued: the host takes the next batch at once.
bool event_batch_acknowledged(PageEvents& events, std::uint64_t number);

}  // namespace vantorin::shell
