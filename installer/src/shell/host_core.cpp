/*
 * Routes the page's messages and carries out the window operations every host shares.
 * take_page_call validates a message and passes "shell:" operations through the page grant to
 * run_shell_operation. Other commands go to the program's invoke handler, and only from the local
 * page. Window operations pass through on_window, which accepts only the label "main" while
 * window_alive is set, before the host's carry_out. The close path asks the window event handler
 * first.
 */
#include "shell/host_core.hpp"

#include "shell/page_grant.hpp"
#include "shell/setup_context.hpp"

#include <fmt/format.h>

namespace vantorin::shell {

namespace {

using nlohmann::json;

std::string not_found(std::string_view command) { return fmt::format("Command {} not found", command); }

// Returns the text for the rejection, or nothing. Event and id are written only when both keys are
// valid, and any JSON number is taken as a double id.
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
    // A host without a listener registry still answers, so the page's call resolves with the id
    // either way.
    if (host.events) {
      if (operation == "shell:event|listen") listen(*host.events, event, id);
      else unlisten(*host.events, event, id);
    }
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
    // Answered before the close runs, since an allowed close destroys the window the page is in.
    resolve(responder, nullptr);
    request_close(host.app, host.spec.on_window_event);
  } else {
    reject(responder, not_found(operation));
  }
}

Result<void> window_op(const AppHandle& app, std::string_view label, WindowOp op) {
  return on_window(app, label, [&] { return carry_out(app, op); });
}

}  // namespace

// The weak pointer gives an empty handle once no one else owns the host.
AppHandle handle_of(Host& host) { return AppHandle{core_of(host).self.lock()}; }

std::string_view window_op_name(WindowOp op) {
  switch (op) {
    case WindowOp::show: return "show";
    case WindowOp::focus: return "focus";
    case WindowOp::destroy: return "destroy";
    case WindowOp::minimize: return "minimize";
    case WindowOp::start_dragging: return "start_dragging";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

void take_page_call(const PageCallHost& host, const json& message, bool from_local_page,
                    Responder responder) {
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
    reject(responder, "invalid message");
    return;
  }
  const std::string command = message["cmd"].get<std::string>();
  // Missing args count as an empty object.
  json args = message.contains("args") ? message["args"] : json::object();

  if (is_shell_operation(command)) {
    const PageGrant no_grant{};
    // Without a setup context, a default-constructed grant is checked.
    const PageGrant& grant = host.spec.context ? host.spec.context->grant : no_grant;
    if (auto refused = check_page_call(grant, {command, main_window_label, from_local_page})) {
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
  invoke_command(host.app, host.spec.on_invoke,
                 Invoke{command, std::move(args), std::move(responder), std::string(main_window_label)});
}

void invoke_command(const AppHandle& app, const InvokeHandler& on_invoke, Invoke call) {
  // Kept aside because the handler receives `call` and may change it, so the rejection still names
  // the command as asked.
  const std::string command = call.command;
  // No handler, or a handler that returns false, means the command is unknown.
  const bool known = on_invoke && on_invoke(app, call);
  if (!known) reject(call.responder, not_found(command));
}

Result<void> on_window(const AppHandle& app, std::string_view label,
                       const std::function<Result<void>()>& task) {
  if (!has_window(app, label)) return fail(fmt::format("janela {} não existe", label));
  return task();
}

bool has_window(const AppHandle& app, std::string_view label) {
  // Only "main" can exist, and window_alive is atomic so any thread may ask.
  return label == main_window_label && core_of(*app.host).window_alive;
}

Result<void> show_window(const AppHandle& app, std::string_view label) {
  return window_op(app, label, WindowOp::show);
}
Result<void> focus_window(const AppHandle& app, std::string_view label) {
  return window_op(app, label, WindowOp::focus);
}
Result<void> destroy_window(const AppHandle& app, std::string_view label) {
  return window_op(app, label, WindowOp::destroy);
}
Result<void> minimize_window(const AppHandle& app, std::string_view label) {
  return window_op(app, label, WindowOp::minimize);
}
Result<void> start_dragging(const AppHandle& app, std::string_view label) {
  return window_op(app, label, WindowOp::start_dragging);
}

void request_close(const AppHandle& app, const WindowEventHandler& on_window_event) {
  // With no window the handler is not asked at all.
  if (!has_window(app, main_window_label)) return;
  auto answer = CloseAnswer::allow;
  // Without a handler the close is allowed.
  if (on_window_event) answer = on_window_event(app, {std::string(main_window_label), WindowEventKind::close_requested});
  if (answer == CloseAnswer::allow) (void)destroy_window(app, main_window_label);
}

void report_destroyed(Host& host) {
  const HostCore& core = core_of(host);
  if (core.spec.on_window_event) {
    core.spec.on_window_event(handle_of(host), {std::string(main_window_label), WindowEventKind::destroyed});
  }
}

}  // namespace vantorin::shell
