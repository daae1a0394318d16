// The web view shows the local page only (the embedded assets, and in a development build the
// development server): every navigation elsewhere, and every new window, is refused. Links to other
// addresses do nothing.

#include "shell/page_origin.hpp"
#include "shell/webkitgtk/host.hpp"

namespace vantorin::shell::webkitgtk {

namespace {

gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                       WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && is_local_page_uri(uri)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

void connect_navigation_policy(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), nullptr);
}

}  // namespace vantorin::shell::webkitgtk
