// The web view offers none of a browser's own controls: no context menu (WebKitGTK's has Back,
// Forward, Stop and Reload), and no key that reloads the page or moves through its history. A
// reload in the middle of a run would start the page over while the run goes on; the page then
// learns the run from the setup plan, but its intro and a blank frame would still show first.

#include "shell/webkitgtk/host.hpp"

namespace vantorin::shell::webkitgtk {

namespace {

gboolean no_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
  return TRUE;  // handled: no menu is shown
}

bool reloads_or_navigates(const GdkEventKey& key) {
  const guint mods = key.state & gtk_accelerator_get_default_mod_mask();
  switch (key.keyval) {
    case GDK_KEY_F5:
    case GDK_KEY_Reload:
    case GDK_KEY_Refresh:
    case GDK_KEY_Back:
    case GDK_KEY_Forward:
      return true;
    case GDK_KEY_r:
    case GDK_KEY_R:
      return (mods & GDK_CONTROL_MASK) != 0;
    case GDK_KEY_Left:
    case GDK_KEY_Right:
    case GDK_KEY_KP_Left:
    case GDK_KEY_KP_Right:
      return (mods & GDK_MOD1_MASK) != 0;
    default:
      return false;
  }
}

// Runs before the web view's own handler; a key it keeps never reaches the page or the view.
gboolean hold_back_key(GtkWidget*, GdkEventKey* key, gpointer) {
  return reloads_or_navigates(*key) ? TRUE : FALSE;
}

}  // namespace

void turn_off_browser_controls(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(no_context_menu), nullptr);
  g_signal_connect(view, "key-press-event", G_CALLBACK(hold_back_key), nullptr);
  g_signal_connect(view, "key-release-event", G_CALLBACK(hold_back_key), nullptr);
}

}  // namespace vantorin::shell::webkitgtk
