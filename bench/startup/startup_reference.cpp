// The start-up reference: the least a WebKitGTK program does before a page's script can call it.
// A hidden 780 x 560 window with a web view loads an empty page whose only script posts a message;
// on that message the program appends "first_script <CLOCK_MONOTONIC ns>" to the file named by
// VANTORIN_BENCH_MARK and ends.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void on_message(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (const char* path = std::getenv("VANTORIN_BENCH_MARK")) {
    if (FILE* file = std::fopen(path, "a")) {
      std::fprintf(file, "first_script %lld\n",
                   static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
      std::fclose(file);
    }
  }
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  g_signal_connect(manager, "script-message-received::ready", G_CALLBACK(on_message), nullptr);
  webkit_user_content_manager_register_script_message_handler(manager, "ready");
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(manager);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 780, 560);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show(view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view),
                            "<!doctype html><html><body><script>"
                            "window.webkit.messageHandlers.ready.postMessage(0);"
                            "</script></body></html>",
                            "about:blank");
  gtk_main();
  return 0;
}
