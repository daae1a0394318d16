#pragma once
// What every window host does the same way around its own main-thread posting: the page's
// listeners and the events queued for it, the routing of the page's calls, the window
// operations' check and the close path. The hosts keep what only they can do: their views,
// their messages and how they schedule a flush. It calls the seam functions of shell.hpp back, so
// each window host builds it into its own library.

#include "shell/event_delivery.hpp"
#include "shell/shell.hpp"

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace vantorin::shell {

// The page's listeners and the events queued for it; any thread, under `lock`.
struct PageEvents {
  std::mutex lock;
  // "[name,payload]" items joined by ",", one string for each call that queued them
  std::deque<std::string> pending;
  bool flush_scheduled = false;
  std::map<std::string, std::set<double>, std::less<>> listeners;  // event name -> listener ids
  EventDelivery delivery;  // the host's main thread only, outside `lock`
};

// A new document starts with no listeners, nothing queued and no batch of its own.
void forget_listeners(PageEvents& events);

// Queues one item per payload when the page listens to `event`; true when the host must schedule
// a flush, which then takes everything queued with `take_queued_events`.
bool queue_events(PageEvents& events, std::string_view event, std::span<const std::string> payloads);
std::string take_queued_events(PageEvents& events);
// Takes the oldest of what is queued, whole calls' worth of items, up to about `budget` bytes (at
// least one call's). When more is left, no flush is scheduled for it: the host takes it later
// itself, and learns of it from `has_queued_events`.
std::string take_queued_events(PageEvents& events, std::size_t budget);
bool has_queued_events(PageEvents& events);

// What routing the page's calls needs of a host; called on its main thread.
struct PageCallHost {
  AppHandle app;
  const RunSpec& spec;
  PageEvents& events;
  std::function<void()> toggle_maximize;  // the window's own; nothing for a window that cannot
};

// One parsed message {"cmd", "args"} of the page: a shell operation ("shell:<group>|<op>") is
// checked against the page's grant and carried out, any other command goes to the program's
// invoke handler, and only the local page may reach those.
void take_page_call(const PageCallHost& host, const nlohmann::json& message, bool from_local_page,
                    Responder responder);

// Runs `task` on the main thread when `label` names a window that exists; fails otherwise.
Result<void> on_window(const AppHandle& app, std::string_view label, std::function<void()> task);

// The close path of the system's close request and of the page's close operation: the program's
// window event handler decides, and an allowed close destroys the window "main".
void request_close(const AppHandle& app, const WindowEventHandler& on_window_event);

}  // namespace vantorin::shell
