/*
 * Builds the context that the window host starts from: one window "main", created at start but
 * hidden, frameless and transparent at a fixed 780 by 560, plus product identity, security
 * switches, bridge and dialog scripts, the page grant and the embedded asset table handed in by
 * `main`. The version comes from build_version in both the string form and its three parts.
 */
#include "config/generated_context.hpp"

#include "build_version.hpp"
#include "shell/page_origin.hpp"
#include "shell/page_scripts.hpp"
#include "shell/shell.hpp"

#include <utility>

namespace vantorin::config {

namespace {

// The window is created hidden (visible_at_creation is false); the show_window command shows and
// focuses it.
shell::MainWindowSettings main_window_settings() {
  // Without decorations the page draws its own frame and closes through the shell, which is where
  // on_main_window_event takes over.
  return {
      .label = shell::main_window_label,
      .created_at_start = true,
      .page = "index.html",
      .title = "Vantorin Setup",
      .width = 780,
      .height = 560,
      .centred = true,
      .resizable = false,
      .maximisable = false,
      .minimisable = true,
      .closable = true,
      .takes_focus = true,
      .focusable = true,
      .transparent = true,
      .visible_at_creation = false,
      .decorations = false,
      .shadow = false,
      .shell_handles_file_drops = true,
      // Autoplay without a gesture lets the intro chime play at start.
      .additional_browser_arguments =
          "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
          "--autoplay-policy=no-user-gesture-required",
  };
}

}  // namespace

// The asset table is taken by value and stored; the icon is the picture made at build time.
shell::SetupContext generated_context(shell::EmbeddedAssets assets) {
  return {
      .config =
          {
              .product_name = "Vantorin Setup",
              .version = build::version,
              .identifier = "com.vantorin.setup",
              .windows = {main_window_settings()},
              .security =
                  {
                      .content_security_policy = std::nullopt,
                      .freeze_prototype = false,
                      .global_bridge_object = true,
                      .local_file_protocol = false,
                  },
              .global_bridge_object = true,
              .development_server = {shell::development_server_url},
              .frontend_dist = "ui/dist",
              .packaging_icons = {"icons/icon.png", "icons/icon.ico"},
          },
      .package =
          {
              .name = "Vantorin Setup",
              .version = {build::version_major, build::version_minor, build::version_patch},
              .authors = {},
              .description = "Installs, updates and removes Vantorin for the current user.",
              .package_name = "vantorin-installer",
          },
      .assets = assets,
      .default_window_icon = window_icon(),
      .page_scripts = {shell::bridge_script(), shell::dialog_script()},
      .grant = shell::page_grant(),
  };
}

// Only forwards; moving the table avoids copying it on its way into the context.
shell::SetupContext build_context(shell::EmbeddedAssets assets) {
  return generated_context(std::move(assets));
}

}  // namespace vantorin::config
