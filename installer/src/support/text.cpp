/*
 * Converts between UTF-8, UTF-16 and native paths, trims Unicode white space and maps case. All of
 * it rests on next_code_point, which decodes one code point and yields U+FFFD for malformed bytes,
 * and append_utf8, which encodes one back. Case mapping handles ASCII inline and looks any other
 * code point up by binary search in the generated tables.
 */
#include "support/text.hpp"

#include "support/lower_table.hpp"
#include "support/upper_table.hpp"

#include <algorithm>

namespace vantorin {

namespace {
constexpr char32_t replacement = 0xFFFD;
}

// UTF-8 decoding with the "maximal subpart" rule: a malformed sequence is replaced by one U+FFFD
// per longest valid prefix, the way browsers and most libraries do it.
char32_t next_code_point(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // The lead byte is always consumed, so a bad lead takes exactly one byte and every caller's loop
  // moves forward.
  const unsigned char lead = byte(pos++);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0;
  // Bounds for the next continuation byte; only the first one is narrowed, to exclude overlong
  // forms and values out of range.
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 could only start overlong forms, so they fall to the replacement branch together
  // with 80-BF and F5-FF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    // Keeps four-byte results at or below U+10FFFF.
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return replacement;
  }
  for (int i = 0; i < extra; ++i) {
    if (pos >= text.size()) return replacement;
    const unsigned char b = byte(pos);
    // A bad continuation byte is left unconsumed and is decoded again as the next lead; ED A0 80
    // fails at A0, then A0 and 80 each give one U+FFFD, three in all.
    if (b < lo || b > hi) return replacement;
    lo = 0x80, hi = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
    ++pos;
  }
  return cp;
}

// No validation of c; U+00E7 becomes 0xC3 (0xC0|3) and 0xA7 (0x80|0x27).
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool is_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string sanitize_utf8(std::string_view bytes) {
  // Text that is all ASCII, as most output is, is copied as it stands.
  if (is_ascii(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) append_utf8(out, next_code_point(bytes, pos));
  return out;
}

std::u16string utf8_to_utf16(std::string_view text) {
  std::u16string out;
  // A code point never takes more UTF-16 units than UTF-8 bytes, so text.size() is an upper bound.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = next_code_point(text, pos);
    if (c >= 0x10000) {
      // U+1F600 minus 0x10000 is 0xF600, giving 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string utf16_to_utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    // Only a high surrogate followed by a low one forms a pair: D83D DE00 gives 0x10000 +
    // (0x3D<<10) + 0x200 = U+1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      append_utf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      append_utf8(out, replacement);
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

namespace {

// Windows paths are UTF-16 (wide characters), POSIX paths are bytes. A template, so that only the
// branch of this system's path type is compiled.
template <class Native>
std::string native_path_to_text(const Native& native) {
  if constexpr (sizeof(typename Native::value_type) == sizeof(char16_t)) {
    return utf16_to_utf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(native.data()), native.size()));
  } else {
    return sanitize_utf8(native);
  }
}

template <class Native>
Native text_to_native_path(std::string_view text) {
  if constexpr (sizeof(typename Native::value_type) == sizeof(char16_t)) {
    const auto u = utf8_to_utf16(text);
    return Native(u.begin(), u.end());
  } else {
    // POSIX paths take the UTF-8 bytes unchanged.
    return Native(text);
  }
}

}  // namespace

std::string path_to_text(const std::filesystem::path& path) { return native_path_to_text(path.native()); }

std::filesystem::path text_to_path(std::string_view text) {
  return std::filesystem::path(text_to_native_path<std::filesystem::path::string_type>(text));
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

namespace {
// Length of the white space at the start of `text`.
std::size_t leading_space(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Decodes into a copy of the position, so the first code point that is not white space stays
    // unconsumed.
    std::size_t next = pos;
    if (!is_white_space(next_code_point(text, next))) break;
    pos = next;
  }
  return pos;
}

// Where the trailing white space of `text` begins.
std::size_t trailing_space_start(std::string_view text) {
  // Holds the position after the last code point that is not white space, so the whole text is
  // scanned; text made only of white space gives 0.
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = next_code_point(text, pos);
    if (!is_white_space(c)) end = pos;
  }
  return end;
}
}  // namespace

std::string_view trim_end(std::string_view text) {
  // ASCII white space is taken off from the end; only text that then ends in a non-ASCII byte
  // needs decoding, to find white space among the other code points.
  const auto ascii_space = [](char c) {
    return static_cast<unsigned char>(c) < 0x80 && is_white_space(static_cast<unsigned char>(c));
  };
  while (!text.empty() && ascii_space(text.back())) text.remove_suffix(1);
  // A final byte below 0x80 that is not white space means the text is already trimmed; checking
  // bytes alone would mistake the C3 A0 of "à" for U+00A0.
  if (text.empty() || static_cast<unsigned char>(text.back()) < 0x80) return text;
  return text.substr(0, trailing_space_start(text));
}

std::string_view trim(std::string_view text) {
  const std::size_t start = leading_space(text);
  return trim_end(text.substr(start));
}

std::string to_lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = next_code_point(text, pos);
    if (c < 0x80) {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      continue;
    }
    const auto* end = lower_table + lower_table_size;
    // The binary search needs lower_table sorted by from; the mapping may add code points, as
    // U+0130 becomes "i" plus U+0307.
    const auto* hit = std::lower_bound(lower_table, end, c,
                                       [](const LowerEntry& e, char32_t v) { return e.from < v; });
    if (hit != end && hit->from == c) {
      out += hit->to;
    } else {
      append_utf8(out, c);
    }
  }
  return out;
}

std::string to_simple_upper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c = next_code_point(text, pos);
    if (c < 0x80) {
      out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      continue;
    }
    const auto* end = upper_table + upper_table_size;
    const auto* hit = std::lower_bound(upper_table, end, c,
                                       [](const UpperEntry& e, char32_t v) { return e.from < v; });
    // A code point missing from the table is written unchanged.
    if (hit != end && hit->from == c) c = hit->to;
    append_utf8(out, c);
  }
  return out;
}

}  // namespace vantorin
