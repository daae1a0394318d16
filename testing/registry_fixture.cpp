/*
 * Reads, writes and restores registry values around a test through the platform registry calls;
 * SavedRegistryValue captures a value at construction and writes it back or deletes it at
 * destruction, and ScratchRegistryKey wipes its key tree at both ends.
 */
#include "testing/registry_fixture.hpp"

#include <gtest/gtest.h>

namespace vantorin::testing {

std::optional<platform::RegistryValue> registry_value_now(platform::RegistryRoot root, std::string_view key,
                                                          std::string_view name) {
  auto opened = platform::open_key(root, key, platform::RegistryAccess::read);
  // A missing key and a missing value both give none, so the saved state cannot tell them apart.
  if (!opened) return std::nullopt;
  auto value = platform::read_value(*opened, name);
  if (!value) return std::nullopt;
  return *value;
}

void put_registry_value(platform::RegistryRoot root, std::string_view key, std::string_view name,
                        const platform::RegistryValue& value) {
  auto created = platform::create_key(root, key);
  // ASSERT_TRUE returns from this helper only; the calling test carries on after the failure is
  // recorded.
  ASSERT_TRUE(created) << created.error().chain();
  auto written = platform::write_value(*created, name, value);
  ASSERT_TRUE(written) << written.error().chain();
}

SavedRegistryValue::SavedRegistryValue(platform::RegistryRoot r, std::string k, std::string n)
    : root(r), key(std::move(k)), name(std::move(n)), old(registry_value_now(root, key, name)) {}

void SavedRegistryValue::clear() const {
  if (auto opened = platform::open_key(root, key, platform::RegistryAccess::read_write)) {
    (void)platform::delete_value(*opened, name);
  }
}

SavedRegistryValue::~SavedRegistryValue() {
  // With nothing saved, the value is deleted rather than written back; the key itself stays.
  if (old) put_registry_value(root, key, name, *old);
  else clear();
}

ScratchRegistryKey::ScratchRegistryKey(platform::RegistryRoot r, std::string p) : root(r), path(std::move(p)) {
  (void)platform::delete_tree(root, path);
}

ScratchRegistryKey::~ScratchRegistryKey() { (void)platform::delete_tree(root, path); }

}  // namespace vantorin::testing
