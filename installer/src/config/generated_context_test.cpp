/*
 * Builds the context as the program does and checks the settings the rest of the installer relies
 * on: the single hidden frameless window "main", the autoplay switch, the product identity, the
 * version in both forms, a page that really exists among the embedded assets, the two page scripts
 * with the names the shell expects, a non-empty grant and the 256 by 256 icon.
 */
#include "config/generated_context.hpp"

#include "build_version.hpp"
#include "shell/page_scripts.hpp"

#include <gtest/gtest.h>

namespace vantorin::config {
namespace {

TEST(GeneratedContext, DescribesTheHiddenFramelessWindowMain) {
  const shell::SetupContext context = build_context(shell::embedded_assets());
  ASSERT_EQ(context.config.windows.size(), 1u);
  // Looks "main" up in the context rather than indexing windows[0], so a wrong label would fail
  // here.
  const shell::MainWindowSettings& window = shell::main_window(context);
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.page, "index.html");
  EXPECT_EQ(window.title, "Vantorin Setup");
  EXPECT_EQ(window.width, 780);
  EXPECT_EQ(window.height, 560);
  EXPECT_TRUE(window.centred && window.transparent && window.minimisable && window.closable);
  EXPECT_FALSE(window.visible_at_creation || window.decorations || window.resizable ||
               window.maximisable || window.shadow);
  EXPECT_NE(window.additional_browser_arguments.find("--autoplay-policy=no-user-gesture-required"),
            std::string_view::npos);
  EXPECT_EQ(context.config.product_name, "Vantorin Setup");
  // The project's version, in both forms.
  EXPECT_EQ(context.config.version, build::version);
  const auto& v = context.package.version;
  // Joins the three numeric parts with dots, e.g. 1, 4 and 0 give "1.4.0", which must equal the
  // string form.
  EXPECT_EQ(std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch), build::version);
  EXPECT_EQ(context.config.identifier, "com.vantorin.setup");
  EXPECT_FALSE(context.config.security.content_security_policy.has_value());
  EXPECT_EQ(context.package.package_name, "vantorin-installer");
  // Asset keys carry a leading slash, so "index.html" is looked up as "/index.html".
  EXPECT_NE(shell::find_asset(context.assets, "/" + std::string(window.page)), nullptr);
}

TEST(GeneratedContext, CarriesTheBridgeScriptsAndTheGrant) {
  const shell::SetupContext context = generated_context(shell::embedded_assets());
  ASSERT_EQ(context.page_scripts.size(), 2u);
  // The first script must define the bridge object and mention the event delivery function and the
  // drag region attribute by the names the shell uses.
  EXPECT_NE(context.page_scripts[0].find("window.__VANTORIN__ ="), std::string_view::npos);
  EXPECT_NE(context.page_scripts[0].find(shell::event_delivery_function), std::string_view::npos);
  EXPECT_NE(context.page_scripts[0].find(shell::drag_region_attribute), std::string_view::npos);
  EXPECT_NE(context.page_scripts[1].find("dialog"), std::string_view::npos);
  EXPECT_FALSE(context.grant.operations.empty());
}

// The window icon is the packaging icon's picture: black border, blue square, white letter.
TEST(WindowIcon, IsTheIconPictureInRgba) {
  const shell::WindowIcon icon = window_icon();
  ASSERT_EQ(icon.width, 256);
  ASSERT_EQ(icon.height, 256);
  // 256 × 256 pixels × 4 bytes (red, green, blue, alpha) = 262144.
  ASSERT_EQ(icon.rgba.size(), 262144u);
  const auto pixel = [&](int x, int y) {
    // Rows are stored one after another, e.g. pixel (20, 20) starts at byte (20 × 256 + 20) × 4 =
    // 20560.
    const auto* p = &icon.rgba[(y * 256 + x) * 4];
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(0, 0), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_EQ(pixel(20, 20), (std::array<int, 4>{0, 0, 255, 255}));
  EXPECT_EQ(pixel(20, 236), (std::array<int, 4>{0, 0, 255, 255}));
  EXPECT_EQ(pixel(128, 170), (std::array<int, 4>{255, 255, 255, 255}));
}

}  // namespace
}  // namespace vantorin::config
