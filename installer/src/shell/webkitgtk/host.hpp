#pragma once
// What the parts of the WebKitGTK host share. GTK objects are touched on the main thread only;
// `events` and the core's window registry are the only fields other threads reach.

#include "shell/host_core.hpp"
#include "shell/setup_context.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace vantorin::shell {

struct Host {
  HostCore core;
  const SetupContext* context = nullptr;
  std::thread::id main_thread;

  // Main thread only.
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  bool has_press = false;  // a button is held on the web view; dragging starts from that press
  GdkEventButton last_press{};

  PageEvents events;
};

namespace webkitgtk {

inline constexpr const char* message_handler = "vantorin";

// Runs `task` at once on the main thread, else queues it for the main loop.
void on_main(Host& host, std::function<void()> task);

void register_asset_scheme(Host& host, WebKitWebContext* context);
void connect_navigation_policy(WebKitWebView* view);
// No context menu, and no key that reloads the page or goes back or forward.
void turn_off_browser_controls(WebKitWebView* view);
void connect_bridge(Host& host, WebKitUserContentManager* manager);
void add_page_scripts(const SetupContext& context, WebKitUserContentManager* manager);

}  // namespace webkitgtk
}  // namespace vantorin::shell
