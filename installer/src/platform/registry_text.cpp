/*
 * Converts between the raw bytes of registry values and text or numbers. Each text decoder pairs
 * bytes into little-endian UTF-16 units through utf16_units, then treats NUL units its own way:
 * cut at the first, refuse inner ones, or turn them into line feeds. Encoding goes back through
 * encode_text with one NUL unit appended.
 */
#include "platform/registry_text.hpp"

#include "support/text.hpp"

namespace vantorin::platform {

namespace {

std::u16string utf16_units(std::span<const std::uint8_t> bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // The condition i + 1 < size drops a last odd byte: for 'a', 0, 'b' the loop yields only 'a'.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The first byte of each pair is the low one: 0x14, 0x20 gives U+2014.
    units += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  }
  return units;
}

RegistryValue encode_text(std::uint32_t type, std::string_view text) {
  RegistryValue value{type, {}};
  const std::u16string units = utf8_to_utf16(text);
  // Two bytes for each unit plus two for the terminating NUL, so nothing reallocates.
  value.data.reserve(2 * (units.size() + 1));
  for (const char16_t unit : units) {
    value.data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    value.data.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  // An empty text still encodes as the two bytes 0, 0.
  value.data.push_back(0);
  value.data.push_back(0);
  return value;
}

}  // namespace

std::string decode_registry_text(std::span<const std::uint8_t> bytes) {
  std::u16string units = utf16_units(bytes);
  // Only the units before the first NUL count: 'a', 0, 0, 0, 'b', 0 decodes to "a".
  if (const auto nul = units.find(u'\0'); nul != std::u16string::npos) units.resize(nul);
  return utf16_to_utf8(units);
}

std::optional<std::string> decode_whole_registry_text(std::span<const std::uint8_t> bytes) {
  std::u16string units = utf16_units(bytes);
  while (!units.empty() && units.back() == u'\0') units.pop_back();
  // Trailing NULs are gone here, so any NUL left lies inside the text: 0, 0, 'b', 0 gives none.
  if (units.find(u'\0') != std::u16string::npos) return std::nullopt;
  return utf16_to_utf8(units);
}

RegistryValue encode_expand_sz(std::string_view text) {
  return encode_text(reg_expand_sz, text);
}

RegistryValue encode_sz(std::string_view text) { return encode_text(reg_sz, text); }

RegistryValue encode_dword(std::uint32_t number) {
  return {reg_dword,
          {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
           static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)}};
}

std::optional<std::string> registry_value_text(const RegistryValue& value) {
  if (value.type != reg_sz && value.type != reg_expand_sz &&
      value.type != reg_multi_sz) {
    return std::nullopt;
  }
  std::u16string units = utf16_units(value.data);
  while (!units.empty() && units.back() == u'\0') units.pop_back();
  // The list's closing NULs were already stripped, so no empty last line appears: "a\0b\0\0"
  // becomes "a\nb".
  if (value.type == reg_multi_sz) {
    for (char16_t& unit : units) {
      if (unit == u'\0') unit = u'\n';
    }
  }
  return utf16_to_utf8(units);
}

std::optional<std::uint32_t> registry_dword(const RegistryValue& value) {
  // Size is checked before type, so a 3-byte REG_DWORD gives none.
  if (value.data.size() != 4) return std::nullopt;
  const auto& b = value.data;
  if (value.type == reg_dword) {
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
  }
  if (value.type == reg_dword_big_endian) {
    // Here the first byte is the most significant: 1, 0, 0, 7 reads as 0x01000007.
    return std::uint32_t(b[3]) | std::uint32_t(b[2]) << 8 | std::uint32_t(b[1]) << 16 |
           std::uint32_t(b[0]) << 24;
  }
  return std::nullopt;
}

}  // namespace vantorin::platform
