#include "webview2/webview2.hpp"

#include "integration/registry_text.hpp"

namespace vantorin::webview2 {

std::optional<std::string> webview2_version() {
  for (const auto& place : runtime_version_places) {
    auto key = platform::open_key(place.root, place.key, platform::RegistryAccess::read);
    if (!key) continue;
    auto value = platform::read_value(*key, runtime_version_value);
    if (!value || !*value) continue;
    auto text = integration::registry_value_text(**value);
    if (!text || text->empty() || *text == "0.0.0.0") continue;
    return text;
  }
  return std::nullopt;
}

}  // namespace vantorin::webview2
