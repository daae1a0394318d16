/*
 * An in-process host for tests that keeps everything in one shared Host behind one lock. make_app
 * creates the Host and marks its window alive. carry_out records each window operation and clears
 * the window on a successful destroy. emit_each records events and hands them to an observer.
 * invoke drives a page call through the core's invoke_command and waits on a promise for the
 * single answer, so tests see what the page would.
 */
#include "shell/memory/memory_host.hpp"

#include "shell/host_core.hpp"
#include "shell/open_dialogs.hpp"

#include <fmt/format.h>

#include <future>
#include <mutex>

namespace vantorin::shell {

struct Host {
  HostCore core;
  std::mutex lock;
  std::vector<memory::RecordedEvent> events;
  std::vector<memory::WindowCall> window_calls;
  OpenDialogs dialogs;
  // Set by fail_operations: carry_out and emit_each still record, then return a failure.
  bool failing = false;
  bool keeping = true;
  std::function<void(const memory::RecordedEvent&)> observer;
};

HostCore& core_of(Host& host) { return host.core; }

// A fresh app goes to on_ready and the call returns at once, since there is no loop to keep
// running.
Result<void> run(RunSpec spec) {
  auto app = memory::make_app();
  if (spec.on_ready) spec.on_ready(app);
  return {};
}

// Recorded, then failed when the test says so.
Result<void> carry_out(const AppHandle& app, WindowOp op) {
  auto& host = *app.host;
  std::lock_guard guard(host.lock);
  // Recorded before the failure check, so a failing operation still shows up in window_calls.
  host.window_calls.push_back({std::string(window_op_name(op)), std::string(main_window_label)});
  if (host.failing) return fail(fmt::format("{} falhou", window_op_name(op)));
  // The core's window_alive flag is cleared only when destroy succeeds; a failed destroy leaves
  // the window counted as existing.
  if (op == WindowOp::destroy) host.core.window_alive = false;
  return {};
}

// Every line goes: nothing here waits for a page.
Result<void> emit_lines(const AppHandle& app, std::string_view event,
                        std::span<const std::string> payloads, std::size_t) {
  return emit_each(app, event, payloads);
}

Result<void> emit_each(const AppHandle& app, std::string_view event,
                       std::span<const std::string> payloads) {
  auto& host = *app.host;
  // The records are built before the lock is taken, so the locked section is only the append and
  // the copies of observer and failing.
  std::vector<memory::RecordedEvent> recorded;
  recorded.reserve(payloads.size());
  for (const auto& payload : payloads) {
    recorded.push_back({std::string(event), payload});
  }
  std::function<void(const memory::RecordedEvent&)> observer;
  bool failing = false;
  {
    std::lock_guard guard(host.lock);
    if (host.keeping) host.events.insert(host.events.end(), recorded.begin(), recorded.end());
    observer = host.observer;
    failing = host.failing;
  }
  // The observer runs outside the lock on copied state, so it may call events, window_calls or
  // other host functions without deadlocking, or block without stalling other threads' emits.
  if (observer) {
    for (const auto& one : recorded) observer(one);
  }
  if (failing) return fail("emit falhou");
  return {};
}

void show_error_box(std::string_view, std::string_view) {}

void pick_folder(const AppHandle& app,
                 std::function<void(std::optional<std::filesystem::path>)> done) {
  // The callback just waits in the queue until a test calls answer_dialog.
  open_dialog(app.host->dialogs, std::move(done));
}

// Without a loop of its own the memory host runs main-thread tasks on the caller's thread.
void run_on_main(const AppHandle&, std::function<void()> task) { task(); }

namespace memory {

AppHandle make_app() {
  auto host = std::make_shared<Host>();
  host->core.self = host;
  host->core.window_alive = true;
  return AppHandle{host};
}

std::vector<RecordedEvent> events(const AppHandle& app) {
  std::lock_guard guard(app.host->lock);
  return app.host->events;
}

std::vector<WindowCall> window_calls(const AppHandle& app) {
  std::lock_guard guard(app.host->lock);
  return app.host->window_calls;
}

void clear_records(const AppHandle& app) {
  std::lock_guard guard(app.host->lock);
  app.host->events.clear();
  app.host->window_calls.clear();
}

void fail_operations(const AppHandle& app, bool failing) {
  std::lock_guard guard(app.host->lock);
  app.host->failing = failing;
}

void keep_events(const AppHandle& app, bool keep) {
  std::lock_guard guard(app.host->lock);
  app.host->keeping = keep;
}

void observe_events(const AppHandle& app, std::function<void(const memory::RecordedEvent&)> observer) {
  std::lock_guard guard(app.host->lock);
  app.host->observer = std::move(observer);
}

int open_dialogs(const AppHandle& app) { return count_open(app.host->dialogs); }

bool answer_dialog(const AppHandle& app, std::optional<std::filesystem::path> folder) {
  return answer_oldest(app.host->dialogs, std::move(folder));
}

std::optional<Result<Answer>> invoke(
    const InvokeHandler& handler, const AppHandle& app, std::string command, nlohmann::json args,
    std::chrono::milliseconds timeout) {
  using Reply = Result<Answer>;
  auto answered = std::make_shared<std::promise<Reply>>();
  // call_once turns a second answer through the responder into a no-op; a second set_value on the
  // promise would throw.
  auto once = std::make_shared<std::once_flag>();
  Invoke call{command, std::move(args), Responder{[answered, once](Reply a) {
                std::call_once(*once, [&] { answered->set_value(std::move(a)); });
              }}};
  auto result = answered->get_future();
  invoke_command(app, handler, std::move(call));
  // After a timeout the responder still shares the promise, so a late answer has somewhere to go
  // and is simply never read.
  if (result.wait_for(timeout) != std::future_status::ready) return std::nullopt;
  return result.get();
}

}  // namespace memory
}  // namespace vantorin::shell
