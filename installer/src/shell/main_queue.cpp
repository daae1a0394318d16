/*
 * A single-consumer task loop: post appends under the lock and wakes the loop, which runs tasks in
 * order until stop sets the flag and discards whatever is still queued.
 */
#include "shell/main_queue.hpp"

namespace vantorin::shell {

void post(MainQueue& queue, std::function<void()> task) {
  {
    std::lock_guard guard(queue.lock);
    if (queue.stopped) return;
    queue.tasks.push_back(std::move(task));
  }
  queue.ready.notify_one();
}

void run_until_stopped(MainQueue& queue) {
  std::unique_lock guard(queue.lock);
  while (true) {
    queue.ready.wait(guard, [&] { return queue.stopped || !queue.tasks.empty(); });
    if (queue.stopped) return;
    auto task = std::move(queue.tasks.front());
    queue.tasks.pop_front();
    // Unlocked while the task runs so the task itself can post without deadlocking.
    guard.unlock();
    task();
    guard.lock();
  }
}

void stop(MainQueue& queue) {
  {
    std::lock_guard guard(queue.lock);
    queue.stopped = true;
    queue.tasks.clear();
  }
  queue.ready.notify_all();
}

}  // namespace vantorin::shell
