#pragma once
// Registry values as text and numbers: the UTF-16 little-endian strings and 32-bit numbers that
// Windows stores, decoded and encoded the same way on both targets.

#include "platform/registry.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vantorin::platform {

// Little-endian UTF-16 units up to the first NUL unit (or the end; a last odd byte is ignored),
// with U+FFFD for every unpaired surrogate. Nothing else is changed: "%VAR%" stays as stored.
std::string decode_registry_text(std::span<const std::uint8_t> bytes);

// The same when the bytes hold one text: the units before the NULs that end it (any number, or
// none). None when a NUL lies inside the text, whose rest a rewrite of the text would lose.
std::optional<std::string> decode_whole_registry_text(std::span<const std::uint8_t> bytes);

// REG_EXPAND_SZ / REG_SZ: the text's UTF-16 units and one NUL unit, little-endian.
RegistryValue encode_expand_sz(std::string_view text);
RegistryValue encode_sz(std::string_view text);
// REG_DWORD: 4 bytes, little-endian.
RegistryValue encode_dword(std::uint32_t number);

// The text of a REG_SZ, REG_EXPAND_SZ or REG_MULTI_SZ value: the whole data decoded (U+FFFD for
// unpaired surrogates), trailing NULs removed, and in a REG_MULTI_SZ the remaining NULs as line
// feeds; nothing is expanded. None for any other type.
std::optional<std::string> registry_value_text(const RegistryValue& value);

// The text of the value `name` under `key`, as registry_value_text gives it; none when the key or
// the value is missing or cannot be read, or the value is not text.
std::optional<std::string> read_registry_text(RegistryRoot root, std::string_view key, std::string_view name);

// A REG_DWORD (little-endian) or REG_DWORD_BIG_ENDIAN of exactly 4 bytes; none otherwise.
std::optional<std::uint32_t> registry_dword(const RegistryValue& value);

}  // namespace vantorin::platform
