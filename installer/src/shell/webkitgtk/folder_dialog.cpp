// The native folder picker. It opens from the main loop without blocking it and answers once,
// with the chosen folder or nothing.

#include "shell/webkitgtk/host.hpp"

namespace vantorin::shell {

namespace {

using Done = std::function<void(std::optional<std::filesystem::path>)>;

void dialog_answered(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* done = static_cast<Done*>(data);
  std::optional<std::filesystem::path> folder;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      folder = std::filesystem::path(name);
      g_free(name);
    }
  }
  (*done)(std::move(folder));
  delete done;
  g_object_unref(dialog);
}

}  // namespace

void pick_folder(const AppHandle& app, Done done) {
  webkitgtk::on_main(*app.host, [done = std::move(done)]() mutable {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
    g_signal_connect(dialog, "response", G_CALLBACK(dialog_answered), new Done(std::move(done)));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  });
}

}  // namespace vantorin::shell
