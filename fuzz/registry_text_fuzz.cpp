// Registry data decoded as text and numbers, for every value type the program reads.

#include "fuzz_check.hpp"
#include "platform/registry_text.hpp"
#include "support/text.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

using vantorin::fuzz::check;
namespace platform = vantorin::platform;

namespace {

// A text counts as valid UTF-8 when sanitize_utf8 hands it back unchanged.
bool valid_utf8(const std::string& text) { return vantorin::sanitize_utf8(text) == text; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  // The decoded text is the baseline that the encode round trip and the whole-text reading below
  // are compared against.
  const std::string text = platform::decode_registry_text(bytes);
  check(valid_utf8(text), "decoded registry text is valid UTF-8");
  check(text.find('\0') == std::string::npos, "decoding stops at the first NUL unit");
  // Encoding what was decoded and decoding it again changes nothing.
  const auto encoded = platform::encode_sz(text);
  check(encoded.type == platform::reg_sz, "encode_sz makes a REG_SZ");
  check(platform::decode_registry_text(encoded.data) == text, "decode(encode(text)) is text");
  check(platform::registry_value_text(encoded) == text, "a value reads back its text");
  // A whole text is the same text, unless a NUL lies inside it; the text read back is one.
  const auto whole = platform::decode_whole_registry_text(bytes);
  check(!whole || *whole == text, "a whole text decodes as the text up to the NUL");
  check(platform::decode_whole_registry_text(encoded.data) == text, "an encoded text is whole");

  // Every type below is paired with the same bytes, so only the type decides how
  // registry_value_text and registry_dword read them.
  const std::vector<std::uint8_t> copy(data, data + size);
  // These are the three string types, the two DWORD types and two further type numbers; only the
  // string types may read as text.
  for (const std::uint32_t type : {platform::reg_sz, platform::reg_expand_sz, platform::reg_multi_sz,
                                   platform::reg_dword, platform::reg_dword_big_endian,
                                   std::uint32_t{3}, std::uint32_t{11}}) {
    const platform::RegistryValue value{type, copy};
    const auto as_text = platform::registry_value_text(value);
    const bool textual = type == platform::reg_sz || type == platform::reg_expand_sz ||
                         type == platform::reg_multi_sz;
    check(as_text.has_value() == textual, "only string types read as text");
    if (as_text) check(valid_utf8(*as_text), "value text is valid UTF-8");
    const auto number = platform::registry_dword(value);
    // This holds for every listed type, the string types included, so a number appears only for
    // exactly four bytes.
    check(!number || size == 4, "only 4 bytes read as a number");
  }
  if (size >= 4) {
    // The first four bytes are read little-endian, so 01 02 03 04 give 0x04030201. Longer inputs
    // reuse just those four bytes.
    const std::uint32_t n = std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 |
                            std::uint32_t(data[2]) << 16 | std::uint32_t(data[3]) << 24;
    check(platform::registry_dword(platform::encode_dword(n)) == n, "DWORD round trip");
  }
  return 0;
}
