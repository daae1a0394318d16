// Preloaded into vantorin-setup by the start-up benchmark: the first time a top-level window is
// shown (what the page's show_window call does), it appends "show_window <CLOCK_MONOTONIC ns>" to
// the file named by VANTORIN_BENCH_MARK, then shows it as usual.
#include <gtk/gtk.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
std::atomic<bool> marked{false};
}

extern "C" void gtk_widget_show(GtkWidget* widget) {
  using Show = void (*)(GtkWidget*);
  static const auto real = reinterpret_cast<Show>(dlsym(RTLD_NEXT, "gtk_widget_show"));
  if (GTK_IS_WINDOW(widget) && !marked.exchange(true)) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* path = std::getenv("VANTORIN_BENCH_MARK")) {
      if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "show_window %lld\n",
                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(file);
      }
    }
  }
  real(widget);
}
