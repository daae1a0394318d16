#include "shell/memory/memory_host.hpp"

#include <fmt/format.h>

#include <deque>
#include <future>
#include <mutex>
#include <set>

namespace vantorin::shell {

struct Host {
  std::mutex lock;
  std::vector<memory::RecordedEvent> events;
  std::vector<memory::WindowCall> window_calls;
  std::set<std::string, std::less<>> windows{std::string(main_window_label)};
  std::deque<std::function<void(std::optional<std::filesystem::path>)>> dialogs;
  bool failing = false;
  bool keeping = true;
  std::function<void(const memory::RecordedEvent&)> observer;
};

namespace {

Result<void> window_op(const AppHandle& app, std::string_view op, std::string_view label) {
  auto& host = *app.host;
  std::lock_guard guard(host.lock);
  host.window_calls.push_back({std::string(op), std::string(label)});
  if (host.failing) return fail(fmt::format("{} falhou", op));
  if (!host.windows.contains(label)) return fail(fmt::format("janela {} não existe", label));
  if (op == "destroy") host.windows.erase(host.windows.find(label));
  return {};
}

}  // namespace

Result<void> run(RunSpec spec) {
  auto app = memory::make_app();
  if (spec.on_ready) spec.on_ready(app);
  return {};
}

bool has_window(const AppHandle& app, std::string_view label) {
  std::lock_guard guard(app.host->lock);
  return app.host->windows.contains(label);
}

Result<void> show_window(const AppHandle& app, std::string_view label) {
  return window_op(app, "show", label);
}
Result<void> focus_window(const AppHandle& app, std::string_view label) {
  return window_op(app, "focus", label);
}
Result<void> destroy_window(const AppHandle& app, std::string_view label) {
  return window_op(app, "destroy", label);
}
Result<void> minimize_window(const AppHandle& app, std::string_view label) {
  return window_op(app, "minimize", label);
}
Result<void> start_dragging(const AppHandle& app, std::string_view label) {
  return window_op(app, "start_dragging", label);
}

Result<void> emit_each(const AppHandle& app, std::string_view event,
                       std::span<const std::string> payloads) {
  auto& host = *app.host;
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
  if (observer) {
    for (const auto& one : recorded) observer(one);
  }
  if (failing) return fail("emit falhou");
  return {};
}

void show_error_box(std::string_view, std::string_view) {}

void pick_folder(const AppHandle& app,
                 std::function<void(std::optional<std::filesystem::path>)> done) {
  std::lock_guard guard(app.host->lock);
  app.host->dialogs.push_back(std::move(done));
}

// Without a loop of its own the memory host runs main-thread tasks on the caller's thread.
void run_on_main(const AppHandle&, std::function<void()> task) { task(); }

namespace memory {

AppHandle make_app() { return AppHandle{std::make_shared<Host>()}; }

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

int open_dialogs(const AppHandle& app) {
  std::lock_guard guard(app.host->lock);
  return static_cast<int>(app.host->dialogs.size());
}

bool answer_dialog(const AppHandle& app, std::optional<std::filesystem::path> folder) {
  std::unique_lock guard(app.host->lock);
  if (app.host->dialogs.empty()) return false;
  auto done = std::move(app.host->dialogs.front());
  app.host->dialogs.pop_front();
  guard.unlock();
  done(std::move(folder));
  return true;
}

std::optional<Result<Answer>> invoke(
    const InvokeHandler& handler, const AppHandle& app, std::string command, nlohmann::json args,
    std::chrono::milliseconds timeout) {
  using Reply = Result<Answer>;
  auto answered = std::make_shared<std::promise<Reply>>();
  auto once = std::make_shared<std::once_flag>();
  Invoke call{command, std::move(args), Responder{[answered, once](Reply a) {
                std::call_once(*once, [&] { answered->set_value(std::move(a)); });
              }}};
  auto result = answered->get_future();
  if (!handler(app, call)) return Reply(fail(fmt::format("Command {} not found", command)));
  if (result.wait_for(timeout) != std::future_status::ready) return std::nullopt;
  return result.get();
}

}  // namespace memory
}  // namespace vantorin::shell
