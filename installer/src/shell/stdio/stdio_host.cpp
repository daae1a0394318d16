// The headless host: the page is a peer speaking JSON lines on standard input and output.
//   in:  {"id": N, "cmd": "<name>", "args": <JSON>}     a page call, routed as the window hosts
//                                                       route the page's (shell/host_core.hpp)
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
#include "shell/host_core.hpp"
#include "shell/main_queue.hpp"
#include "shell/open_dialogs.hpp"
#include "shell/shell.hpp"
#include "support/text.hpp"

#include <cstdio>
#include <mutex>
#include <thread>

namespace vantorin::shell {

struct Host {
  HostCore core;
  MainQueue queue;
  std::mutex lock;  // guards the order of output lines
  OpenDialogs dialogs;
};

HostCore& core_of(Host& host) { return host.core; }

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

Responder make_responder(const AppHandle& app, json id) {
  std::weak_ptr<Host> weak = app.host;
  return Responder{[weak, id = std::move(id)](Result<Answer> answer) {
    auto host = weak.lock();
    if (!host) return;
    // Ordered, so that an answer's fields reach the peer in the order the command wrote them.
    Answer line = {{"id", id}};
    if (answer) line["ok"] = std::move(*answer);
    else line["err"] = answer.error().chain();
    std::lock_guard guard(host->lock);
    platform::write_stdout(line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
  }};
}

// The peer stands for the local page; it is sent every event, so it keeps no listeners.
void handle_call(const AppHandle& app, const json& message) {
  const json id = message["id"];
  if (!message.contains("cmd") || !message["cmd"].is_string()) {
    write_line(*app.host, {{"id", id}, {"err", "missing cmd"}});
    return;
  }
  take_page_call({app, app.host->core.spec, nullptr, nullptr}, message, true, make_responder(app, id));
}

void handle_dialog_result(const AppHandle& app, const json& value) {
  (void)answer_oldest(app.host->dialogs, value.is_string() ? std::optional(text_to_path(value.get<std::string>()))
                                                            : std::nullopt);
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
    if (message["window_event"] == "close_requested") request_close(app, app.host->core.spec.on_window_event);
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
  app.host->core.self = app.host;
  app.host->core.spec = std::move(spec);
  app.host->core.window_alive = true;
  if (app.host->core.spec.on_ready) app.host->core.spec.on_ready(app);
  start_reader(app);
  run_until_stopped(app.host->queue);
  return {};
}

// The line is written on the calling thread, so that it comes before the lines of what the caller
// does next; the program hears of the window's end on the loop.
Result<void> carry_out(const AppHandle& app, WindowOp op) {
  auto& host = *app.host;
  {
    std::lock_guard guard(host.lock);
    // Another thread's destroy may have come first.
    if (!host.core.window_alive) return {};
    write_line_locked({{"window", window_op_name(op)}});
    if (op == WindowOp::destroy) host.core.window_alive = false;
  }
  if (op == WindowOp::destroy) {
    post(host.queue, [app] {
      report_destroyed(*app.host);
      stop(app.host->queue);
    });
  }
  return {};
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

// Every line goes: nothing here waits for a page.
Result<void> emit_lines(const AppHandle& app, std::string_view event,
                        std::span<const std::string> payloads, std::size_t) {
  return emit_each(app, event, payloads);
}

// The driver's caller reads standard error.
void show_error_box(std::string_view, std::string_view) {}

void pick_folder(const AppHandle& app,
                 std::function<void(std::optional<std::filesystem::path>)> done) {
  open_dialog(app.host->dialogs, std::move(done));
  write_line(*app.host, {{"dialog", "pick_folder"}});
}

void run_on_main(const AppHandle& app, std::function<void()> task) {
  post(app.host->queue, std::move(task));
}

}  // namespace vantorin::shell
