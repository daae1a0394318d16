/*
 * Holds the compiled-in grant as two static arrays and checks each page call against it. A call
 * must carry the shell prefix, its remainder must be one of the sorted operations, its window
 * label must match exactly, and it must come from the local page. Every refusal gives the same
 * text, so the caller cannot tell which rule failed.
 */
#include "shell/page_grant.hpp"

#include "shell/shell.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace vantorin::shell {

namespace {

// Sorted, so that a lookup is a binary search. The page itself calls event|listen,
// event|unlisten, window|close, window|minimize, window|start_dragging and (through the drag
// region's double click) window|toggle_maximize; the rest come with the groups' default sets.
constexpr std::array<std::string_view, 95> granted_operations{
    "app|bundle_type",
    "app|identifier",
    "app|name",
    "app|register_listener",
    "app|remove_listener",
    "app|shell_version",
    "app|supports_multiple_windows",
    "app|version",
    "event|emit",
    "event|emit_to",
    "event|listen",
    "event|unlisten",
    "image|from_bytes",
    "image|from_path",
    "image|new",
    "image|rgba",
    "image|size",
    "menu|append",
    "menu|create_default",
    "menu|get",
    "menu|insert",
    "menu|is_checked",
    "menu|is_enabled",
    "menu|items",
    "menu|new",
    "menu|popup",
    "menu|prepend",
    "menu|remove",
    "menu|remove_at",
    "menu|set_accelerator",
    "menu|set_as_app_menu",
    "menu|set_as_help_menu",
    "menu|set_as_window_list_menu",
    "menu|set_as_window_menu",
    "menu|set_checked",
    "menu|set_enabled",
    "menu|set_icon",
    "menu|set_text",
    "menu|text",
    "path|basename",
    "path|dirname",
    "path|extname",
    "path|is_absolute",
    "path|join",
    "path|normalize",
    "path|resolve",
    "path|resolve_folder",
    "resources|release",
    "tray|get_by_id",
    "tray|new",
    "tray|remove_by_id",
    "tray|set_icon",
    "tray|set_icon_with_template",
    "tray|set_menu",
    "tray|set_menu_on_left_click",
    "tray|set_temp_dir",
    "tray|set_template_icon",
    "tray|set_title",
    "tray|set_tooltip",
    "tray|set_visible",
    "webview|list",
    "webview|position",
    "webview|size",
    "webview|toggle_devtools",
    "window|activity_name",
    "window|available_monitors",
    "window|close",
    "window|current_monitor",
    "window|cursor_position",
    "window|inner_position",
    "window|inner_size",
    "window|is_always_on_top",
    "window|is_closable",
    "window|is_decorated",
    "window|is_enabled",
    "window|is_focused",
    "window|is_fullscreen",
    "window|is_maximizable",
    "window|is_maximized",
    "window|is_minimizable",
    "window|is_minimized",
    "window|is_resizable",
    "window|is_visible",
    "window|list",
    "window|minimize",
    "window|monitor_at_point",
    "window|outer_position",
    "window|outer_size",
    "window|primary_monitor",
    "window|scale_factor",
    "window|scene_identifier",
    "window|start_dragging",
    "window|theme",
    "window|title",
    "window|toggle_maximize",
};
// Enforces at compile time the order that binary_search relies on: an entry added out of order
// stops the build instead of making lookups silently miss.
static_assert(std::is_sorted(granted_operations.begin(), granted_operations.end()));

// page_grant hands out spans over these static arrays, so the spans stay valid for the whole
// program.
constexpr std::array<std::string_view, 1> granted_windows{main_window_label};

}  // namespace

PageGrant page_grant() { return {granted_operations, granted_windows, true}; }

bool is_shell_operation(std::string_view name) { return name.starts_with(shell_operation_prefix); }

std::optional<std::string> check_page_call(const PageGrant& grant, const PageCall& call) {
  // One lambda for every refusal, so each reads the same, e.g. "Command shell:dialog|open not
  // allowed by ACL".
  const auto refusal = [&] { return fmt::format("Command {} not allowed by ACL", call.operation); };
  if (!is_shell_operation(call.operation)) return refusal();
  // "shell:window|minimize" leaves "window|minimize"; "shell:" alone leaves an empty string, which
  // no entry matches.
  const std::string_view bare = call.operation.substr(shell_operation_prefix.size());
  // An exact, case-sensitive match: "window|Close" and "event|listen|x" both miss.
  if (!std::binary_search(grant.operations.begin(), grant.operations.end(), bare)) return refusal();
  // The label is compared byte for byte, so "Main", "main " and "" are refused.
  if (std::find(grant.windows.begin(), grant.windows.end(), call.window_label) ==
      grant.windows.end()) {
    return refusal();
  }
  // Checked last, after the operation and window checks, so a remote page is refused even for a
  // granted operation.
  if (grant.local_page_only && !call.from_local_page) return refusal();
  return std::nullopt;
}

}  // namespace vantorin::shell
