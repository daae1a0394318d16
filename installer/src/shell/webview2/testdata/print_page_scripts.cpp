// Prints the page scripts as the WebView2 host adds them, as one JSON array of texts, for the
// test that runs them against a stand-in of window.chrome.webview.
#include "config/generated_context.hpp"
#include "platform/windows/wide.hpp"
#include "shell/webview2/host.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>

int wmain() {
  using namespace vantorin;
  const shell::SetupContext context = config::generated_context(shell::embedded_assets());
  nlohmann::json scripts = nlohmann::json::array();
  for (const auto& script : shell::webview2::page_scripts_for_webview(context)) {
    scripts.push_back(platform::narrow(script));
  }
  const std::string text = scripts.dump(-1, ' ', true);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
