#pragma once
// The event loop of the headless hosts: tasks posted from any thread, run on the loop's thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace vantorin::shell {

struct MainQueue {
  std::mutex lock;
  std::condition_variable ready;
  std::deque<std::function<void()>> tasks;
  bool stopped = false;
};

void post(MainQueue& queue, std::function<void()> task);
// Runs tasks until `stop` is called; tasks posted after the stop are dropped.
void run_until_stopped(MainQueue& queue);
void stop(MainQueue& queue);

}  // namespace vantorin::shell
