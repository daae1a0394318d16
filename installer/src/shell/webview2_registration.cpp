#include "shell/webview2_registration.hpp"

#include "platform/registry_text.hpp"

namespace vantorin::shell {

std::optional<RuntimeRegistration> webview2_registration() {
  for (const auto& place : runtime_version_places) {
    auto key = platform::open_key(place.root, place.key, platform::RegistryAccess::read);
    if (!key) continue;
    auto value = platform::read_value(*key, runtime_version_value);
    if (!value || !*value) continue;
    auto text = platform::registry_value_text(**value);
    if (!text || text->empty() || *text == "0.0.0.0") continue;
    return RuntimeRegistration{std::move(*text), &place};
  }
  return std::nullopt;
}

std::optional<std::string> webview2_version() {
  auto found = webview2_registration();
  if (!found) return std::nullopt;
  return std::move(found->version);
}

}  // namespace vantorin::shell
