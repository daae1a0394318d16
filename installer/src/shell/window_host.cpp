/*
 * Routes the page's calls and keeps the page's listeners and queued events for a window host.
 * queue_events adds serialised items only for events that some listener holds, and its true result
 * tells the host to schedule a flush. take_queued_events then drains the pending items in order
 * and clears flush_scheduled once nothing is left. take_page_call checks shell operations against
 * the grant before carrying them out, and hands any other command to the program's invoke handler,
 * but only from the local page. forget_listeners resets all of this state.
 */
#include "shell/window_host.hpp"

#include "shell/event_items.hpp"
#include "shell/page_grant.hpp"
#include "shell/setup_context.hpp"

#include <fmt/format.h>

namespace vantorin::shell {

namespace {

using nlohmann::json;

// Fills the out-parameters and returns nullopt on success, or the reason text on failure;
// {"event":"progress","id":3} gives "progress" and 3, while a string id fails.
std::optional<std::string> listener_args(const json& args, std::string& event, double& id) {
  if (!args.is_object() || !args.contains("event") || !args["event"].is_string())
    return "missing required key event";
  if (!args.contains("id") || !args["id"].is_number()) return "missing required key id";
  event = args["event"].get<std::string>();
  id = args["id"].get<double>();
  return std::nullopt;
}

// The shell operations a host carries out; a granted one it lacks is not found.
void run_shell_operation(const PageCallHost& host, const std::string& operation, const json& args,
                         const Responder& responder) {
  if (operation == "shell:event|listen" || operation == "shell:event|unlisten") {
    std::string event;
    double id = 0;
    if (auto bad = listener_args(args, event, id)) {
      reject(responder, fmt::format("invalid args for command {}: {}", operation, *bad));
      return;
    }
    {
      // The lock covers only the change to the map; the responder is answered after the lock is
      // released.
      std::lock_guard guard(host.events.lock);
      auto& listeners = host.events.listeners;
      if (operation == "shell:event|listen") {
        // Listening twice with one id keeps a single entry, since the set holds each id once.
        listeners[event].insert(id);
      } else if (auto found = listeners.find(event); found != listeners.end()) {
        found->second.erase(id);
        // An event left with no ids is dropped, so queue_events stops queuing it; unlistening an
        // unknown event or id still resolves.
        if (found->second.empty()) listeners.erase(found);
      }
    }
    // Both operations answer with the listener id.
    resolve(responder, id);
  } else if (operation == "shell:window|minimize") {
    (void)minimize_window(host.app, main_window_label);
    resolve(responder, nullptr);
  } else if (operation == "shell:window|start_dragging") {
    (void)start_dragging(host.app, main_window_label);
    resolve(responder, nullptr);
  } else if (operation == "shell:window|toggle_maximize") {
    if (host.toggle_maximize) host.toggle_maximize();
    resolve(responder, nullptr);
  } else if (operation == "shell:window|close") {
    // The page is answered before request_close, which may destroy the window.
    resolve(responder, nullptr);
    request_close(host.app, host.spec.on_window_event);
  } else {
    reject(responder, fmt::format("Command {} not found", operation));
  }
}

}  // namespace

void forget_listeners(PageEvents& events) {
  std::lock_guard guard(events.lock);
  events.listeners.clear();
  events.pending.clear();
  // Cleared together with pending, so the next successful queue_events returns true and a fresh
  // flush is scheduled.
  events.flush_scheduled = false;
  events.delivery.with_page = false;
}

bool queue_events(PageEvents& events, std::string_view event, std::span<const std::string> payloads) {
  if (payloads.empty()) return false;
  {
    std::lock_guard guard(events.lock);
    // Skips serialising when no listener holds the event.
    if (!events.listeners.contains(event)) return false;
  }
  // Serialised outside the lock, so the main thread's flush never waits for a large batch.
  std::string items = event_items(event, payloads);
  std::lock_guard guard(events.lock);
  // Checked again because the listeners may have changed between the two locks, for example
  // through forget_listeners.
  if (!events.listeners.contains(event)) return false;
  events.pending.push_back(std::move(items));
  // Only the call that flips flush_scheduled from false to true returns true, so one flush is
  // scheduled until it drains the queue.
  return !std::exchange(events.flush_scheduled, true);
}

std::string take_queued_events(PageEvents& events, std::size_t budget) {
  std::lock_guard guard(events.lock);
  std::string batch;
  // The first item is always taken, even past budget, so each call makes progress; later items
  // join only while the sizes fit, ignoring the comma. Budget 100 with items of 60, 30 and 20
  // bytes: 60, then 60+30=90 fits (91 with comma), then 91+20=111 stops.
  while (!events.pending.empty() && (batch.empty() || batch.size() + events.pending.front().size() <= budget)) {
    if (batch.empty()) {
      batch = std::move(events.pending.front());
    } else {
      batch += ',';
      batch += events.pending.front();
    }
    events.pending.pop_front();
  }
  // With items left, flush_scheduled stays true, so queue_events schedules no new flush and the
  // host must drain the rest itself.
  if (events.pending.empty()) events.flush_scheduled = false;
  return batch;
}

std::string take_queued_events(PageEvents& events) {
  // npos as budget takes everything queued in one string.
  return take_queued_events(events, std::string::npos);
}

bool has_queued_events(PageEvents& events) {
  std::lock_guard guard(events.lock);
  return !events.pending.empty();
}

void take_page_call(const PageCallHost& host, const json& message, bool from_local_page,
                    Responder responder) {
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
    reject(responder, "invalid message");
    return;
  }
  const std::string command = message["cmd"].get<std::string>();
  // Missing args become an empty object, which listener_args rejects for the listen operations.
  json args = message.contains("args") ? message["args"] : json::object();

  if (is_shell_operation(command)) {
    if (auto refused = check_page_call(host.spec.context->grant, {command, main_window_label, from_local_page})) {
      reject(responder, *refused);
      return;
    }
    run_shell_operation(host, command, args, responder);
    return;
  }
  // The program's commands are outside the grant, but only the local page may reach them.
  if (!from_local_page) {
    reject(responder, fmt::format("Command {} not allowed by ACL", command));
    return;
  }
  Invoke call{command, std::move(args), std::move(responder), std::string(main_window_label)};
  // The responder now lives in call, so a missing handler or a false answer is rejected through
  // call.responder.
  const bool known = host.spec.on_invoke && host.spec.on_invoke(host.app, call);
  if (!known) reject(call.responder, fmt::format("Command {} not found", command));
}

Result<void> on_window(const AppHandle& app, std::string_view label, std::function<void()> task) {
  if (!has_window(app, label)) return fail(fmt::format("janela {} não existe", label));
  run_on_main(app, std::move(task));
  return {};
}

void request_close(const AppHandle& app, const WindowEventHandler& on_window_event) {
  if (!has_window(app, main_window_label)) return;
  auto answer = CloseAnswer::allow;
  // Without a handler the close is allowed.
  if (on_window_event) answer = on_window_event(app, {std::string(main_window_label), WindowEventKind::close_requested});
  if (answer == CloseAnswer::allow) (void)destroy_window(app, main_window_label);
}

}  // namespace vantorin::shell
