// A text value read from the registry; kept apart from the decoding in registry_text.cpp, which the
// fuzzers link without any registry.

#include "platform/registry_text.hpp"

namespace vantorin::platform {

std::optional<std::string> read_registry_text(RegistryRoot root, std::string_view key, std::string_view name) {
  auto opened = open_key(root, key, RegistryAccess::read);
  if (!opened) return std::nullopt;
  auto value = read_value(*opened, name);
  if (!value || !*value) return std::nullopt;
  return registry_value_text(**value);
}

}  // namespace vantorin::platform
