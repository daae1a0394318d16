/*
 * Hands out at most one numbered batch at a time, and frees the next only when that exact number
 * is acknowledged.
 */
#include "shell/event_delivery.hpp"

#include "shell/event_queue.hpp"

namespace vantorin::shell {

EventBatch take_event_batch(PageEvents& events) {
  EventDelivery& delivery = events.delivery;
  if (delivery.with_page) return {};
  // The number is made here but committed only for a non-empty batch, so empty takes use up no
  // numbers.
  EventBatch batch{delivery.last_batch + 1, take_queued_events(events)};
  if (batch.items.empty()) return {};
  delivery.last_batch = batch.number;
  delivery.with_page = true;
  return batch;
}

bool event_batch_acknowledged(PageEvents& events, std::uint64_t number) {
  EventDelivery& delivery = events.delivery;
  if (!delivery.with_page || number != delivery.last_batch) return false;
  delivery.with_page = false;
  return has_queued_events(events);
}

}  // namespace vantorin::shell
