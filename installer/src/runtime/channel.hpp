#pragma once
// A multi-producer, single-consumer channel. The receiver awaits the next value on the runtime, or
// nothing once every sender is gone and the queue is drained. Unbounded, senders never wait; with a
// capacity, a sender waits while that many values are queued (so only a thread that may block
// sends into it), and what is sent once the receiver is gone is dropped.

#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace vantorin::runtime {

template <class T>
struct ChannelState {
  std::mutex lock;
  std::deque<T> items;
  bool closed = false;
  bool receiver_gone = false;
  std::size_t capacity = 0;  // 0: unbounded
  std::condition_variable room;
  std::function<void(std::optional<T>)> waiter;  // the receiver, while it waits
};

template <class T>
void close_channel(const std::shared_ptr<ChannelState<T>>& state) {
  std::unique_lock guard(state->lock);
  state->closed = true;
  auto waiter = std::exchange(state->waiter, nullptr);
  guard.unlock();
  if (waiter) waiter(std::nullopt);
}

// Closes the channel when the last copy of a Sender goes away.
template <class T>
struct SenderGuard {
  std::shared_ptr<ChannelState<T>> state;
  ~SenderGuard() { close_channel(state); }
};

template <class T>
struct Sender {
  std::shared_ptr<SenderGuard<T>> guard;
};

// Lets waiting senders go when the last copy of the Receiver goes away.
template <class T>
struct ReceiverGuard {
  std::shared_ptr<ChannelState<T>> state;
  ~ReceiverGuard() {
    {
      std::lock_guard guard(state->lock);
      state->receiver_gone = true;
      state->items.clear();
    }
    state->room.notify_all();
  }
};

template <class T>
struct Receiver {
  std::shared_ptr<ReceiverGuard<T>> guard;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::size_t capacity = 0) {
  auto state = std::make_shared<ChannelState<T>>();
  state->capacity = capacity;
  // Built in place: a temporary guard would close the channel as it goes away.
  return {Sender<T>{std::make_shared<SenderGuard<T>>(state)},
          Receiver<T>{std::make_shared<ReceiverGuard<T>>(state)}};
}

template <class T>
void send(const Sender<T>& sender, T value) {
  auto& state = sender.guard->state;
  std::unique_lock guard(state->lock);
  if (state->capacity > 0) {
    state->room.wait(guard, [&] { return state->items.size() < state->capacity || state->receiver_gone; });
    if (state->receiver_gone) return;
  }
  if (auto waiter = std::exchange(state->waiter, nullptr)) {
    guard.unlock();
    waiter(std::move(value));
    return;
  }
  state->items.push_back(std::move(value));
}

template <class T>
asio::awaitable<std::optional<T>> receive(const Receiver<T>& receiver) {
  return asio::async_initiate<decltype(asio::use_awaitable), void(std::optional<T>)>(
      [](auto handler, std::shared_ptr<ChannelState<T>> state) {
        auto shared = std::make_shared<decltype(handler)>(std::move(handler));
        auto resume = [shared](std::optional<T> value) {
          auto ex = asio::get_associated_executor(*shared);
          asio::post(ex, [shared, value = std::move(value)]() mutable {
            std::move (*shared)(std::move(value));
          });
        };
        std::unique_lock guard(state->lock);
        if (!state->items.empty()) {
          std::optional<T> value(std::move(state->items.front()));
          state->items.pop_front();
          guard.unlock();
          state->room.notify_one();
          resume(std::move(value));
        } else if (state->closed) {
          guard.unlock();
          resume(std::nullopt);
        } else {
          state->waiter = std::move(resume);
        }
      },
      asio::use_awaitable, receiver.guard->state);
}

}  // namespace vantorin::runtime
