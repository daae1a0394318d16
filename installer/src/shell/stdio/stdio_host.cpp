// The headless host: the page is a peer speaking JSON lines on standard input and output.
//   in:  {"id": N, "cmd": "<name>", "args": <JSON>}     a page call
//        {"window_event": "close_requested"}            a close request on "main"
//        {"dialog_result": "<path>" | null}             the answer of the open folder dialog
//   out: {"id": N, "ok": <answer>} | {"id": N, "err": "<text>"}
//        {"event": "<name>", "payload": <JSON>}
//        {"window": "<op>"}                             show, focus, destroy, minimize, start_dragging
//        {"dialog": "pick_folder"}
//        {"protocol_error": "<text>"}                   a line that is none of the above
// A line nested deeper than the bound of parse_bounded_json is refused: a call with its id gets
// {"id": N, "err": "<text>"}, any other line a protocol error.
// End of input does not end the program; destroying "main" ends the event loop.

#include "platform/console.hpp"
#include "shell/bounded_json.hpp"
#include "shell/main_queue.hpp"
#include "shell/shell.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace vantorin::shell {

struct Host {
  MainQueue queue;
  std::mutex lock;  // guards the fields below and the order of output lines
  std::set<std::string, std::less<>> windows{std::string(main_window_label)};
  std::deque<std::function<void(std::optional<std::filesystem::path>)>> dialogs;
  RunSpec spec;
};

namespace {

using nlohmann::json;

std::string dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Writes one protocol line; the caller holds the host's lock so lines never interleave.
void write_line_locked(const json& message) { platform::write_stdout(dump(message) + "\n"); }

void write_line(Host& host, const json& message) {
  std::lock_guard guard(host.lock);
  write_line_locked(message);
}

Result<void> window_op(const AppHandle& app, std::string_view op, std::string_view label) {
  auto& host = *app.host;
  bool last_gone = false;
  {
    std::lock_guard guard(host.lock);
    if (!host.windows.contains(label)) return fail(fmt::format("janela {} não existe", label));
    write_line_locked({{"window", op}});
    if (op == "destroy") {
      host.windows.erase(host.windows.find(label));
      last_gone = host.windows.empty();
    }
  }
  if (op == "destroy") {
    post(host.queue, [app, label = std::string(label), last_gone] {
      if (app.host->spec.on_window_event)
        app.host->spec.on_window_event(app, {label, WindowEventKind::destroyed});
      if (last_gone) stop(app.host->queue);
    });
  }
  return {};
}

void handle_call(const AppHandle& app, const json& message) {
  const json id = message["id"];
  if (!message.contains("cmd") || !message["cmd"].is_string()) {
    write_line(*app.host, {{"id", id}, {"err", "missing cmd"}});
    return;
  }
  Invoke call;
  call.command = message["cmd"].get<std::string>();
  call.payload = message.contains("args") ? message["args"] : json::object();
  std::weak_ptr<Host> weak = app.host;
  call.responder.answer = [weak, id](Result<Answer> answer) {
    auto host = weak.lock();
    if (!host) return;
    // Ordered, so that an answer's fields reach the peer in the order the command wrote them.
    Answer line = {{"id", id}};
    if (answer) line["ok"] = std::move(*answer);
    else line["err"] = answer.error().chain();
    std::lock_guard guard(host->lock);
    platform::write_stdout(line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
  };
  const bool known = app.host->spec.on_invoke && app.host->spec.on_invoke(app, call);
  if (!known) reject(call.responder, fmt::format("Command {} not found", call.command));
}

void handle_close_request(const AppHandle& app) {
  if (!has_window(app, main_window_label)) return;
  auto answer = CloseAnswer::allow;
  if (app.host->spec.on_window_event)
    answer = app.host->spec.on_window_event(app, {std::string(main_window_label), WindowEventKind::close_requested});
  if (answer == CloseAnswer::allow) (void)destroy_window(app, main_window_label);
}

void handle_dialog_result(const AppHandle& app, const json& value) {
  std::unique_lock guard(app.host->lock);
  if (app.host->dialogs.empty()) return;
  auto done = std::move(app.host->dialogs.front());
  app.host->dialogs.pop_front();
  guard.unlock();
  if (value.is_string()) done(text_to_path(value.get<std::string>()));
  else done(std::nullopt);
}

void handle_line(const AppHandle& app, const std::string& line) {
  if (trim(line).empty()) return;
  auto [message, too_deep] = parse_bounded_json(line);
  if (message.is_discarded() || !message.is_object()) {
    write_line(*app.host, {{"protocol_error", "not a JSON object: " + sanitize_utf8(line)}});
  } else if (too_deep) {
    if (message.contains("id")) write_line(*app.host, {{"id", message["id"]}, {"err", too_deep_text()}});
    else write_line(*app.host, {{"protocol_error", too_deep_text()}});
  } else if (message.contains("id")) {
    handle_call(app, message);
  } else if (message.contains("window_event")) {
    if (message["window_event"] == "close_requested") handle_close_request(app);
    else write_line(*app.host, {{"protocol_error", "unknown window_event"}});
  } else if (message.contains("dialog_result")) {
    handle_dialog_result(app, message["dialog_result"]);
  } else {
    write_line(*app.host, {{"protocol_error", "unknown message"}});
  }
}

// Reads standard input on its own thread and hands each line to the loop. The thread is never
// joined: at exit it may still be blocked in a read.
void start_reader(const AppHandle& app) {
  std::weak_ptr<Host> weak = app.host;
  std::thread([weak] {
    std::string line;
    char buffer[64 * 1024];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
      line += buffer;
      if (line.empty() || line.back() != '\n') continue;
      auto host = weak.lock();
      if (!host) return;
      AppHandle app{host};
      post(host->queue, [app, text = std::move(line)] { handle_line(app, text); });
      line.clear();
    }
    if (auto host = weak.lock(); host && !line.empty()) {
      AppHandle app{host};
      post(host->queue, [app, text = std::move(line)] { handle_line(app, text); });
    }
  }).detach();
}

}  // namespace

Result<void> run(RunSpec spec) {
  platform::use_binary_stdio();
  AppHandle app{std::make_shared<Host>()};
  app.host->spec = std::move(spec);
  if (app.host->spec.on_ready) app.host->spec.on_ready(app);
  start_reader(app);
  run_until_stopped(app.host->queue);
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

// {"event":…,"payload":…} written out directly (the keys in the order a JSON object dumps them),
// so the payload is not copied; a batch is one write.
Result<void> emit_each(const AppHandle& app, std::string_view event,
                       std::span<const std::string> payloads) {
  const std::string head = R"({"event":)" + dump(json(event)) + R"(,"payload":)";
  std::string lines;
  for (const auto& payload : payloads) lines += head + payload + "}\n";
  std::lock_guard guard(app.host->lock);
  platform::write_stdout(lines);
  return {};
}

// The driver's caller reads standard error.
void show_error_box(std::string_view, std::string_view) {}

void pick_folder(const AppHandle& app,
                 std::function<void(std::optional<std::filesystem::path>)> done) {
  std::lock_guard guard(app.host->lock);
  app.host->dialogs.push_back(std::move(done));
  write_line_locked({{"dialog", "pick_folder"}});
}

void run_on_main(const AppHandle& app, std::function<void()> task) {
  post(app.host->queue, std::move(task));
}

}  // namespace vantorin::shell
