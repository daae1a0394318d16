/*
 * Checks the compiled grant from outside. The operations the page uses pass from window main on
 * the local page. Near misses get the refusal text: wrong case, an empty operation, no prefix, an
 * extra segment, an ungranted group. Any other label or a remote page is refused, and the list
 * holds 95 distinct entries with one window.
 */
#include "shell/page_grant.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace vantorin::shell {
namespace {

TEST(PageGrant, AllowsTheOperationsThePageUses) {
  const PageGrant grant = page_grant();
  for (const char* operation :
       {"shell:event|listen", "shell:event|unlisten", "shell:window|close", "shell:window|minimize",
        "shell:window|start_dragging", "shell:window|toggle_maximize", "shell:app|version",
        "shell:path|join", "shell:window|is_visible"}) {
    EXPECT_EQ(check_page_call(grant, {operation, "main", true}), std::nullopt) << operation;
  }
}

TEST(PageGrant, RefusesWhatItDoesNotHold) {
  const PageGrant grant = page_grant();
  for (const char* operation :
       {"shell:dialog|open", "shell:dialog|message", "shell:window|show", "shell:window|hide",
        "shell:window|set_title", "shell:window|destroy", "shell:webview|create",
        "shell:app|set_default_window_icon", "shell:window|Close", "shell:window|",
        "window|close", "shell:", "shell:event|listen|x", "get_mode"}) {
    // The refusal repeats the operation exactly as given, even for "shell:" and the unprefixed
    // "window|close".
    EXPECT_EQ(check_page_call(grant, {operation, "main", true}),
              std::string("Command ") + operation + " not allowed by ACL");
  }
}

TEST(PageGrant, AllowsOnlyTheWindowMainAndTheLocalPage) {
  const PageGrant grant = page_grant();
  const struct {
    const char* label;
    bool local;
  } refused[] = {{"other", true}, {"Main", true}, {"main ", true}, {"", true}, {"main", false}};
  for (const auto& call : refused) {
    EXPECT_EQ(check_page_call(grant, {"shell:window|minimize", call.label, call.local}),
              "Command shell:window|minimize not allowed by ACL")
        << call.label << " " << call.local;
  }
}

TEST(PageGrant, HoldsTheDefaultSetsPlusThreeWindowOperations) {
  const PageGrant grant = page_grant();
  EXPECT_EQ(grant.operations.size(), 95u);
  // On a sorted list adjacent_find finds any duplicate, so reaching the end means all 95 entries
  // differ.
  EXPECT_EQ(std::adjacent_find(grant.operations.begin(), grant.operations.end()),
            grant.operations.end());
  ASSERT_EQ(grant.windows.size(), 1u);
  EXPECT_EQ(grant.windows[0], "main");
}

}  // namespace
}  // namespace vantorin::shell
