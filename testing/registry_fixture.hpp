#pragma once
// Test helpers for code that touches the registry. On Linux the registry is the sandbox profile's
// file; under Wine it is the prefix's real registry, so tests put back what they changed.

#include "platform/registry.hpp"

#include <optional>
#include <string>

namespace vantorin::testing {

// Remembers a value (or its absence) and puts it back at the end; `clear` deletes it meanwhile.
struct SavedRegistryValue {
  platform::RegistryRoot root;
  std::string key, name;
  std::optional<platform::RegistryValue> old;
  SavedRegistryValue(platform::RegistryRoot root, std::string key, std::string name);
  ~SavedRegistryValue();
  void clear() const;
  SavedRegistryValue(const SavedRegistryValue&) = delete;
  SavedRegistryValue& operator=(const SavedRegistryValue&) = delete;
};

// A key that a test owns: deleted with everything below it at the start and at the end.
struct ScratchRegistryKey {
  platform::RegistryRoot root;
  std::string path;
  ScratchRegistryKey(platform::RegistryRoot root, std::string path);
  ~ScratchRegistryKey();
  ScratchRegistryKey(const ScratchRegistryKey&) = delete;
  ScratchRegistryKey& operator=(const ScratchRegistryKey&) = delete;
};

// The value as it is now, or none (missing key or value alike).
std::optional<platform::RegistryValue> registry_value_now(platform::RegistryRoot root, std::string_view key,
                                                          std::string_view name);
// Creates the key when needed and writes the value; a failure fails the current test.
void put_registry_value(platform::RegistryRoot root, std::string_view key, std::string_view name,
                        const platform::RegistryValue& value);

}  // namespace vantorin::testing
