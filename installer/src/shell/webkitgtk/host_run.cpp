// The Linux window host: one GTK window holding a WebKitGTK web view that shows the page from the
// embedded assets (in a development build, from the development server). The window is hidden until
// the page asks to be shown, frameless, not resizable, centred, and transparent where the page is
// when a compositor runs.

#include "shell/page_origin.hpp"
#include "shell/webkitgtk/host.hpp"

namespace vantorin::shell {

namespace webkitgtk {

void on_main(Host& host, std::function<void()> task) {
  if (std::this_thread::get_id() == host.main_thread) {
    task();
    return;
  }
  // g_idle_add always queues, so the task never runs on the calling thread, even when the main
  // loop is not running.
  auto* queued = new std::function<void()>(std::move(task));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      queued, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

namespace {

// The page's background colour where the desktop cannot show through.
constexpr GdkRGBA opaque_background{10 / 255.0, 12 / 255.0, 18 / 255.0, 1.0};
constexpr GdkRGBA clear_background{0, 0, 0, 0};

bool composited(GtkWidget* window) {
  return gdk_screen_is_composited(gtk_widget_get_screen(window));
}

void apply_background(Host& host) {
  if (!host.window || !host.view) return;
  const GdkRGBA colour = composited(host.window) ? clear_background : opaque_background;
  webkit_web_view_set_background_color(host.view, &colour);
  gtk_widget_queue_draw(host.window);
}

gboolean draw_background(GtkWidget* window, cairo_t* cr, gpointer) {
  const GdkRGBA colour = composited(window) ? clear_background : opaque_background;
  cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  return FALSE;
}

void composited_changed(GtkWidget*, gpointer data) { apply_background(*static_cast<Host*>(data)); }

gboolean close_requested(GtkWidget*, GdkEvent*, gpointer data) {
  auto& host = *static_cast<Host*>(data);
  request_close(handle_of(host), host.core.spec.on_window_event);
  return TRUE;  // the window goes only through destroy_window
}

void window_destroyed(GtkWidget*, gpointer data) {
  auto& host = *static_cast<Host*>(data);
  host.window = nullptr;
  host.view = nullptr;
  host.core.window_alive = false;
  report_destroyed(host);
  if (gtk_main_level() > 0) gtk_main_quit();
}

gboolean button_pressed(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto& host = *static_cast<Host*>(data);
  if (event->type == GDK_BUTTON_PRESS) {
    host.last_press = *event;
    host.has_press = true;
  }
  return FALSE;
}

gboolean button_released(GtkWidget*, GdkEventButton*, gpointer data) {
  static_cast<Host*>(data)->has_press = false;
  return FALSE;
}

void load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_STARTED) forget_listeners(static_cast<Host*>(data)->events);
}

void set_window_icon(GtkWindow* window, const WindowIcon& icon) {
  if (icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4) return;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                               icon.width, icon.height, icon.width * 4, nullptr,
                                               nullptr);
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
}

WebKitWebView* create_web_view(Host& host, const MainWindowSettings& settings) {
  WebKitWebContext* web_context = webkit_web_context_get_default();
  register_asset_scheme(host, web_context);

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  add_page_scripts(*host.context, manager);
  connect_bridge(host, manager);

  // The intro chime starts without a user gesture.
  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context,
                                            "user-content-manager", manager, "website-policies",
                                            policies, nullptr));
  g_object_unref(policies);
  g_object_unref(manager);

  WebKitSettings* web_settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(web_settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(web_settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(web_settings, FALSE);

  connect_navigation_policy(view);
  turn_off_browser_controls(view);
  g_signal_connect(view, "button-press-event", G_CALLBACK(button_pressed), &host);
  g_signal_connect(view, "button-release-event", G_CALLBACK(button_released), &host);
  g_signal_connect(view, "load-changed", G_CALLBACK(load_changed), &host);
  if (settings.shell_handles_file_drops) gtk_drag_dest_unset(GTK_WIDGET(view));
  return view;
}

// The page's first message to this process needs its script engine, whose first start takes
// about 15 ms; it is started while the web process starts and the main thread has nothing to do.
gboolean warm_script_engine(gpointer) {
  g_object_unref(jsc_context_new());
  return G_SOURCE_REMOVE;
}

void create_main_window(Host& host) {
  const MainWindowSettings& settings = main_window(*host.context);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* gtk_window = GTK_WINDOW(window);
  gtk_window_set_title(gtk_window, std::string(settings.title).c_str());
  gtk_window_set_default_size(gtk_window, static_cast<int>(settings.width),
                              static_cast<int>(settings.height));
  gtk_window_set_decorated(gtk_window, settings.decorations);
  gtk_window_set_resizable(gtk_window, settings.resizable);
  if (settings.centred) gtk_window_set_position(gtk_window, GTK_WIN_POS_CENTER);
  gtk_window_set_accept_focus(gtk_window, settings.focusable);
  gtk_window_set_focus_on_map(gtk_window, settings.takes_focus);
  gtk_window_set_type_hint(gtk_window, GDK_WINDOW_TYPE_HINT_NORMAL);
  set_window_icon(gtk_window, host.context->default_window_icon);

  if (settings.transparent) {
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) {
      gtk_widget_set_visual(window, visual);
    }
    gtk_widget_set_app_paintable(window, TRUE);
    g_signal_connect(window, "draw", G_CALLBACK(draw_background), nullptr);
    g_signal_connect(window, "composited-changed", G_CALLBACK(composited_changed), &host);
  }
  g_signal_connect(window, "delete-event", G_CALLBACK(close_requested), &host);
  g_signal_connect(window, "destroy", G_CALLBACK(window_destroyed), &host);

  WebKitWebView* view = create_web_view(host, settings);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  host.window = window;
  host.view = view;
  host.core.window_alive = true;
  if (settings.transparent) apply_background(host);

  // The web view is shown and loads at once; the window stays hidden until the page asks.
  gtk_widget_show(GTK_WIDGET(view));
  if (settings.visible_at_creation) gtk_widget_show(window);
  webkit_web_view_load_uri(view, start_uri(settings.page).c_str());
  g_idle_add_full(G_PRIORITY_LOW, warm_script_engine, nullptr, nullptr);
}

}  // namespace

}  // namespace webkitgtk

Result<void> run(RunSpec spec) {
  if (!gtk_init_check(nullptr, nullptr)) {
    return fail("não foi possível abrir a janela: nenhuma tela disponível (DISPLAY)");
  }
  if (!spec.context) return fail("a janela precisa da configuração do programa");
  auto host = std::make_shared<Host>();
  host->core.self = host;
  host->main_thread = std::this_thread::get_id();
  host->core.spec = std::move(spec);
  host->context = host->core.spec.context;

  webkitgtk::create_main_window(*host);
  if (host->core.spec.on_ready) host->core.spec.on_ready(handle_of(*host));
  if (host->core.window_alive) gtk_main();
  return {};
}

}  // namespace vantorin::shell
