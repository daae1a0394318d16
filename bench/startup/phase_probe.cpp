// Preloaded into vantorin-setup by `run_startup_bench.sh --phases`: writes
// "PHASE <CLOCK_REALTIME ms> <name>" lines to standard error at the start-up's phases on the native
// side (GTK set up, web view made, load started, each page file served, each page call received,
// the window shown), and adds a script at document start that writes the page's own phases
// (document start, DOMContentLoaded) as console lines on the web process's standard output, on
// the same clock.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

double now_ms() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void mark(const char* name, const char* detail = "") {
  std::fprintf(stderr, "PHASE %.3f %s%s%s\n", now_ms(), name, *detail ? ":" : "", detail);
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

constexpr const char* page_probe = R"JS(
(() => {
  const mark = (name) => console.log('PHASE ' + (performance.timeOrigin + performance.now()).toFixed(3) + ' ' + name);
  mark('page:document_start');
  document.addEventListener('DOMContentLoaded', () => mark('page:dom_content_loaded'));
})();
)JS";

std::atomic<bool> shown{false};

}  // namespace

extern "C" {

gboolean gtk_init_check(int* argc, char*** argv) {
  static const auto real = next<gboolean (*)(int*, char***)>("gtk_init_check");
  mark("gtk_init");
  const gboolean done = real(argc, argv);
  mark("gtk_ready");
  return done;
}

WebKitUserContentManager* webkit_user_content_manager_new() {
  static const auto real = next<WebKitUserContentManager* (*)()>("webkit_user_content_manager_new");
  WebKitUserContentManager* manager = real();
  WebKitUserScript* script = webkit_user_script_new(page_probe, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                    nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  return manager;
}

// Called once the web view exists; the page's console lines go to standard output from then on.
WebKitSettings* webkit_web_view_get_settings(WebKitWebView* view) {
  static const auto real = next<WebKitSettings* (*)(WebKitWebView*)>("webkit_web_view_get_settings");
  WebKitSettings* settings = real(view);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  mark("web_view_made");
  return settings;
}

void webkit_web_view_load_uri(WebKitWebView* view, const char* uri) {
  static const auto real = next<void (*)(WebKitWebView*, const char*)>("webkit_web_view_load_uri");
  mark("load_started");
  real(view, uri);
}

void webkit_uri_scheme_request_finish_with_response(WebKitURISchemeRequest* request,
                                                    WebKitURISchemeResponse* response) {
  static const auto real = next<void (*)(WebKitURISchemeRequest*, WebKitURISchemeResponse*)>(
      "webkit_uri_scheme_request_finish_with_response");
  mark("served", webkit_uri_scheme_request_get_path(request));
  real(request, response);
}

// The host reads each page call's text with this; the command's name is in it.
char* jsc_value_to_string(JSCValue* value) {
  static const auto real = next<char* (*)(JSCValue*)>("jsc_value_to_string");
  char* text = real(value);
  char command[48] = {};
  if (const char* at = text ? std::strstr(text, "\"cmd\":\"") : nullptr) {
    at += 7;
    for (std::size_t i = 0; i + 1 < sizeof command && at[i] && at[i] != '"'; ++i) command[i] = at[i];
  }
  mark("call", command);
  return text;
}

void gtk_widget_show(GtkWidget* widget) {
  static const auto real = next<void (*)(GtkWidget*)>("gtk_widget_show");
  if (GTK_IS_WINDOW(widget) && !shown.exchange(true)) mark("window_shown");
  real(widget);
}

}  // extern "C"
