/*
 * Shows a modal GTK message dialog centred on screen when GTK can open a display. Otherwise it
 * writes "caption: text" and a newline straight to standard error, bypassing stdio.
 */
#include "platform/message_box.hpp"

#include <fmt/format.h>
#include <gtk/gtk.h>
#include <string>
#include <unistd.h>

namespace vantorin::platform {

namespace {

void write_to_standard_error(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    // A failed or zero-length write stops the loop, leaving the rest unwritten.
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

void show_message_box(std::string_view text, std::string_view caption, MessageIcon icon) {
  // gtk_init_check returns false instead of exiting when no display opens, which chooses the
  // standard-error path.
  if (!gtk_init_check(nullptr, nullptr)) {
    write_to_standard_error(fmt::format("{}: {}\n", caption, text));
    return;
  }
  // Copies give GTK the NUL-terminated strings it needs, since a string_view need not end in NUL.
  // The "%s" below keeps any % in the text from being read as a format directive.
  const std::string body(text);
  const std::string title(caption);
  GtkWidget* dialog = gtk_message_dialog_new(
      nullptr, GTK_DIALOG_MODAL, icon == MessageIcon::error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO,
      GTK_BUTTONS_OK, "%s", body.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  // Let the destruction reach the display before returning.
  while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace vantorin::platform
