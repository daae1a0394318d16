/*
 * Checks the text and number conversions of registry values through tables of raw bytes and their
 * expected results. Decoding, whole-text decoding, encoding and the reading of values by their
 * type are each tested on their own.
 */
#include "platform/registry_text.hpp"

#include <gtest/gtest.h>

namespace vantorin::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each case gives the stored bytes and the UTF-8 text that decoding must return.
TEST(RegistryText, DecodeTakesLittleEndianUnitsUpToTheFirstNul) {
  const struct {
    Bytes bytes;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{'C', 0, ':', 0}, "C:"},
      {{'a', 0, 'b'}, "a"},                                // a last odd byte is ignored
      {{'a', 0, 0, 0, 'b', 0}, "a"},                       // a NUL in the middle ends the text
      {{'%', 0, 'X', 0, '%', 0}, "%X%"},                   // nothing is expanded
      {{0xE9, 0, 0x14, 0x20}, "é—"},                       // U+00E9, U+2014
      {{0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},      // a surrogate pair
      {{0x3D, 0xD8, 'x', 0}, "\xEF\xBF\xBDx"},             // an unpaired surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(decode_registry_text(c.bytes), c.text);
}

// A nullopt expectation marks bytes that hold a NUL inside the text.
TEST(RegistryText, AWholeTextHasNoNulInside) {
  const struct {
    Bytes bytes;
    std::optional<std::string> text;
  } cases[] = {
      {{}, ""},
      {{'a', 0}, "a"},
      {{'a', 0, 0, 0}, "a"},
      {{'a', 0, 0, 0, 0, 0, 0}, "a"},   // any number of NULs at the end, and a last odd byte
      {{0, 0}, ""},
      {{'a', 0, 0, 0, 'b', 0}, std::nullopt},
      {{'a', 0, 0, 0, 'b', 0, 0, 0}, std::nullopt},
      {{0, 0, 'b', 0}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_whole_registry_text(c.bytes), c.text);
}

TEST(RegistryText, EncodedTextsEndInOneNulUnit) {
  // "é" is one UTF-16 unit, 0xE9, so it takes two bytes: 0xE9, 0.
  EXPECT_EQ(encode_expand_sz("C:\\é"), (RegistryValue{reg_expand_sz, {'C', 0, ':', 0, '\\', 0, 0xE9, 0, 0, 0}}));
  EXPECT_EQ(encode_expand_sz(""), (RegistryValue{reg_expand_sz, {0, 0}}));
  EXPECT_EQ(encode_sz("1"), (RegistryValue{reg_sz, {'1', 0, 0, 0}}));
  // 0x01020304 is stored low byte first, as 4, 3, 2, 1.
  EXPECT_EQ(encode_dword(0x01020304), (RegistryValue{reg_dword, {4, 3, 2, 1}}));
  const std::string long_text(5000, 'x');
  // Decoding stops at the one NUL unit that encoding appends, so a 5000-unit text comes back
  // unchanged.
  EXPECT_EQ(decode_registry_text(encode_expand_sz(long_text).data), long_text);
}

TEST(RegistryText, ValueTextByType) {
  const struct {
    RegistryValue value;
    std::optional<std::string> text;
  } cases[] = {
      {{reg_sz, {'D', 0, 0, 0, 0, 0}}, "D"},
      {{reg_expand_sz, {'%', 0, 'A', 0, '%', 0, 0, 0}}, "%A%"},
      {{reg_multi_sz, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}}, "a\nb"},
      {{reg_sz, {'D', 0}}, "D"},  // no terminating NUL
      {{reg_dword, {1, 0, 0, 0}}, std::nullopt},
      {{reg_binary, {'D', 0}}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(registry_value_text(c.value), c.text);
}

TEST(RegistryText, DwordIsExactlyFourBytesInEitherOrder) {
  EXPECT_EQ(registry_dword({reg_dword, {7, 0, 0, 1}}), 0x01000007u);
  EXPECT_EQ(registry_dword({reg_dword_big_endian, {1, 0, 0, 7}}), 0x01000007u);
  // Three bytes are refused even with the right type.
  EXPECT_EQ(registry_dword({reg_dword, {7, 0, 0}}), std::nullopt);
  // A REG_QWORD is refused by its size of 8 bytes.
  EXPECT_EQ(registry_dword({reg_qword, {7, 0, 0, 0, 0, 0, 0, 0}}), std::nullopt);
  // "7" encodes as four bytes ('7', 0, 0, 0), so the size check passes and only the REG_SZ type
  // refuses it.
  EXPECT_EQ(registry_dword(encode_sz("7")), std::nullopt);
}

}  // namespace
}  // namespace vantorin::platform
