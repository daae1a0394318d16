#pragma once
// Everything the window host is given at start, compiled in: identity, the one window "main",
// the page's security settings, the window icon, the scripts given to the page, the page's grant
// and the embedded assets. Built once by the program's configuration (config/generated_context),
// never changed afterwards.

#include "shell/embedded_assets.hpp"
#include "shell/page_grant.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vantorin::shell {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
};

struct MainWindowSettings {
  std::string_view label;
  bool created_at_start;
  std::string_view page;  // path inside the embedded assets
  std::string_view title;
  double width, height;  // logical pixels
  bool centred;
  bool resizable;
  bool maximisable;
  bool minimisable;
  bool closable;
  bool takes_focus;
  bool focusable;
  bool transparent;
  bool visible_at_creation;
  bool decorations;
  bool shadow;
  bool shell_handles_file_drops;  // files dropped on the window never reach the page
  std::string_view additional_browser_arguments;
};

struct SecuritySettings {
  std::optional<std::string_view> content_security_policy;  // none: nothing added, nothing rewritten
  bool freeze_prototype;
  bool global_bridge_object;
  bool local_file_protocol;  // the page may load files of the computer by path
};

struct DevelopmentServer {
  std::string_view url;  // loaded instead of the embedded assets by development builds only
};

struct SetupConfig {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;  // reverse-domain; the single-instance mutex is named after it
  std::vector<MainWindowSettings> windows;
  SecuritySettings security;
  bool global_bridge_object;
  DevelopmentServer development_server;
  std::string_view frontend_dist;  // relative to the folder of the configuration
  std::vector<std::string_view> packaging_icons;
};

struct PackageInfo {
  std::string_view name;
  SemanticVersion version;
  std::vector<std::string_view> authors;
  std::string_view description;
  std::string_view package_name;
};

// 4 bytes a pixel, red, green, blue, alpha, rows from the top.
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> rgba;
};

struct SetupContext {
  SetupConfig config;
  PackageInfo package;
  EmbeddedAssets assets;
  WindowIcon default_window_icon;
  std::vector<std::string_view> page_scripts;  // run in every page load before the page's own code
  PageGrant grant;
};

// The window "main" of a context.
const MainWindowSettings& main_window(const SetupContext& context);

}  // namespace vantorin::shell
