/*
 * Lets any thread hand work to the thread that called start_ui_queue. post_to_ui appends the task
 * to a mutex-guarded deque and posts one private message to a message-only window. That window's
 * procedure pops and runs one task per message on the window's thread, in the order the tasks were
 * queued. start_ui_queue must run before the first post, because queue_window is the target of
 * every message.
 */
#include "ui_queue.hpp"

#include <windows.h>

#include <deque>
#include <mutex>

namespace vantorin::test_engine {

namespace {

constexpr UINT run_tasks_message = WM_APP + 1;

std::mutex tasks_lock;
std::deque<std::function<void()>> tasks;
HWND queue_window = nullptr;

LRESULT CALLBACK queue_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != run_tasks_message) return DefWindowProcW(window, message, wparam, lparam);
  // One task per posted message: a task that pumps messages itself (a modal dialog) still lets
  // the later ones run in order.
  std::function<void()> task;
  {
    std::lock_guard guard(tasks_lock);
    // Each queued task has its own message, so the queue is normally not empty here; a message
    // with nothing left to run is ignored.
    if (tasks.empty()) return 0;
    task = std::move(tasks.front());
    tasks.pop_front();
  }
  // The task runs after the lock is released, so it may itself call post_to_ui without
  // deadlocking.
  task();
  return 0;
}

}  // namespace

void start_ui_queue() {
  if (queue_window) return;
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = queue_proc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"VantorinTestEngineQueue";
  RegisterClassW(&window_class);
  queue_window = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                 nullptr, window_class.hInstance, nullptr);
}

void post_to_ui(std::function<void()> task) {
  {
    std::lock_guard guard(tasks_lock);
    tasks.push_back(std::move(task));
  }
  // The task is pushed before the message is posted, so the procedure that receives the message
  // finds it.
  PostMessageW(queue_window, run_tasks_message, 0, 0);
}

}  // namespace vantorin::test_engine
