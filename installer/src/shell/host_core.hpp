#pragma once
// What all four hosts do the same way around what only each can do (shell/host_ops.hpp): the
// window registry (the one window "main" and whether it still exists), the seam's window
// operations, the routing of the page's calls, the close path and the report of the window's
// end. It calls functions that each host defines, so it is built into each host's library.

#include "shell/event_queue.hpp"
#include "shell/host_ops.hpp"
#include "shell/shell.hpp"

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>

namespace vantorin::shell {

struct HostCore {
  RunSpec spec;
  std::weak_ptr<Host> self;
  std::atomic<bool> window_alive{false};  // the window "main" exists; any thread
};

AppHandle handle_of(Host& host);

// The name of a window operation as the headless hosts report it: show, focus, destroy, minimize,
// start_dragging.
std::string_view window_op_name(WindowOp op);

// What routing the page's calls needs of a host; called on its main thread.
struct PageCallHost {
  AppHandle app;
  const RunSpec& spec;
  PageEvents* events;  // the page's listeners; nothing for a host that sends every event
  std::function<void()> toggle_maximize;  // the window's own; nothing for a window that cannot
};

// One parsed message {"cmd", "args"} of the page: a shell operation ("shell:<group>|<op>") is
// checked against the page's grant and carried out, any other command goes to the program's
// invoke handler, and only the local page may reach those.
void take_page_call(const PageCallHost& host, const nlohmann::json& message, bool from_local_page,
                    Responder responder);

// Hands one of the program's commands to its handler; a command the handler does not know is
// rejected with "Command <name> not found".
void invoke_command(const AppHandle& app, const InvokeHandler& on_invoke, Invoke call);

// Runs `task` on the calling thread when `label` names a window that exists and answers what it
// answers; fails otherwise.
Result<void> on_window(const AppHandle& app, std::string_view label,
                       const std::function<Result<void>()>& task);

// The close path of the system's close request and of the page's close operation: the program's
// window event handler decides, and an allowed close destroys the window "main".
void request_close(const AppHandle& app, const WindowEventHandler& on_window_event);

// Tells the program's window event handler that the window "main" is gone; the host has marked it
// gone first.
void report_destroyed(Host& host);

}  // namespace vantorin::shell
