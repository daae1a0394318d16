// Window operations of the seam. Each may come from any thread: it is carried out on the main
// thread, at once when called there. A call for a window that does not exist fails.

#include "shell/webkitgtk/host.hpp"

namespace vantorin::shell {

namespace {

// Runs `op` on the main window on the main thread.
Result<void> window_op(const AppHandle& app, std::string_view label, std::function<void(Host&)> op) {
  return on_window(app, label, [keep = app.host, op = std::move(op)] {
    if (keep->window) op(*keep);
  });
}

}  // namespace

bool has_window(const AppHandle& app, std::string_view label) {
  return label == main_window_label && app.host->window_alive;
}

Result<void> show_window(const AppHandle& app, std::string_view label) {
  return window_op(app, label, [](Host& host) { gtk_widget_show(host.window); });
}

Result<void> focus_window(const AppHandle& app, std::string_view label) {
  return window_op(app, label, [](Host& host) {
    gtk_window_present_with_time(GTK_WINDOW(host.window), GDK_CURRENT_TIME);
    gtk_widget_grab_focus(GTK_WIDGET(host.view));
  });
}

Result<void> destroy_window(const AppHandle& app, std::string_view label) {
  return window_op(app, label, [](Host& host) { gtk_widget_destroy(host.window); });
}

Result<void> minimize_window(const AppHandle& app, std::string_view label) {
  return window_op(app, label, [](Host& host) { gtk_window_iconify(GTK_WINDOW(host.window)); });
}

// Moves the window from the button press the page reacted to; nothing when no button is held.
Result<void> start_dragging(const AppHandle& app, std::string_view label) {
  return window_op(app, label, [](Host& host) {
    if (!host.has_press) return;
    const GdkEventButton& press = host.last_press;
    gtk_window_begin_move_drag(GTK_WINDOW(host.window), static_cast<int>(press.button),
                               static_cast<int>(press.x_root), static_cast<int>(press.y_root),
                               press.time);
    host.has_press = false;
  });
}

void run_on_main(const AppHandle& app, std::function<void()> task) {
  webkitgtk::on_main(*app.host, std::move(task));
}

}  // namespace vantorin::shell
