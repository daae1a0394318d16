// The window operations as GTK carries them out: on the main thread, at once when called there.

#include "shell/webkitgtk/host.hpp"

namespace vantorin::shell {

namespace {

// Moves the window from the button press the page reacted to; nothing when no button is held.
void begin_drag(Host& host) {
  if (!host.has_press) return;
  const GdkEventButton& press = host.last_press;
  gtk_window_begin_move_drag(GTK_WINDOW(host.window), static_cast<int>(press.button),
                             static_cast<int>(press.x_root), static_cast<int>(press.y_root), press.time);
  host.has_press = false;
}

void apply(Host& host, WindowOp op) {
  switch (op) {
    case WindowOp::show: gtk_widget_show(host.window); break;
    case WindowOp::focus:
      gtk_window_present_with_time(GTK_WINDOW(host.window), GDK_CURRENT_TIME);
      gtk_widget_grab_focus(GTK_WIDGET(host.view));
      break;
    case WindowOp::destroy: gtk_widget_destroy(host.window); break;
    case WindowOp::minimize: gtk_window_iconify(GTK_WINDOW(host.window)); break;
    case WindowOp::start_dragging: begin_drag(host); break;
  }
}

}  // namespace

HostCore& core_of(Host& host) { return host.core; }

Result<void> carry_out(const AppHandle& app, WindowOp op) {
  webkitgtk::on_main(*app.host, [keep = app.host, op] {
    if (keep->window) apply(*keep, op);
  });
  return {};
}

void run_on_main(const AppHandle& app, std::function<void()> task) {
  webkitgtk::on_main(*app.host, std::move(task));
}

}  // namespace vantorin::shell
