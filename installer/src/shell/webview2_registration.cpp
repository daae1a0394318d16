/*
 * Reads "pv" from each registry place in array order and returns the first usable text with the
 * place it came from, or nothing if no place has one.
 */
#include "shell/webview2_registration.hpp"

#include "platform/registry_text.hpp"

namespace vantorin::shell {

std::optional<RuntimeRegistration> webview2_registration() {
  for (const auto& place : runtime_version_places) {
    auto text = platform::read_registry_text(place.root, place.key, runtime_version_value);
    if (!text || text->empty() || *text == "0.0.0.0") continue;
    // The pointer refers into the static array, so it stays valid after the call.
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
