#pragma once
// Registry keys and raw values. Windows: the real registry. Linux stand-in: one JSON file per user
// (VANTORIN_REGISTRY_FILE, else <profile>/.vantorin-registry.json) holding the "HKCU" and "HKLM"
// sections, with key paths compared without regard to case.
//
// The seam stays low: keys, value names, type numbers and bytes. What the values mean is decided
// above it.

#include "support/error.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorin::platform {

enum class RegistryRoot { current_user, local_machine };

// The standard registry value types.
inline constexpr std::uint32_t reg_none = 0;
inline constexpr std::uint32_t reg_sz = 1;
inline constexpr std::uint32_t reg_expand_sz = 2;
inline constexpr std::uint32_t reg_binary = 3;
inline constexpr std::uint32_t reg_dword = 4;
inline constexpr std::uint32_t reg_dword_big_endian = 5;
inline constexpr std::uint32_t reg_link = 6;
inline constexpr std::uint32_t reg_multi_sz = 7;
inline constexpr std::uint32_t reg_qword = 11;

struct RegistryValue {
  std::uint32_t type = reg_none;
  std::vector<std::uint8_t> data;
  friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

enum class RegistryAccess {
  read,        // KEY_READ
  read_write,  // KEY_READ | KEY_WRITE
};

// An open key, closed when it goes out of scope.
struct RegistryKey {
  void* handle = nullptr;  // the HKEY (Windows)
  // The key's identity in the registry file (stand-in).
  RegistryRoot root = RegistryRoot::current_user;
  std::string path;
  bool writable = false;

  RegistryKey() = default;
  RegistryKey(RegistryKey&& other) noexcept;
  RegistryKey& operator=(RegistryKey&& other) noexcept;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey();
};

// Opens an existing key (RegOpenKeyExW). A missing key is an error of the not-found kind.
Result<RegistryKey> open_key(RegistryRoot root, std::string_view path, RegistryAccess access);
// Creates the key, or opens it when it exists, with all access (RegCreateKeyExW, non-volatile).
Result<RegistryKey> create_key(RegistryRoot root, std::string_view path);

// The value's type and raw bytes, or nothing when the key holds no value of that name.
Result<std::optional<RegistryValue>> read_value(const RegistryKey& key, std::string_view name);
// Writes (or replaces) a value.
Result<> write_value(const RegistryKey& key, std::string_view name, const RegistryValue& value);
// Deletes a value; a missing value is an error of the not-found kind.
Result<> delete_value(const RegistryKey& key, std::string_view name);

// Deletes the key with every subkey and value below it (RegDeleteTreeW). A missing key is an error
// of the not-found kind.
Result<> delete_tree(RegistryRoot root, std::string_view path);

}  // namespace vantorin::platform
