#pragma once
// Text rules shared by both targets: UTF-8 is the program's text; UTF-16 is what Windows speaks.
// Malformed input never fails a conversion: each bad sequence becomes U+FFFD.

#include <filesystem>
#include <string>
#include <string_view>

namespace vantorin {

std::u16string utf8_to_utf16(std::string_view text);
std::string utf16_to_utf8(std::u16string_view text);
// Replaces each malformed UTF-8 sequence with U+FFFD.
std::string sanitize_utf8(std::string_view bytes);
// No byte of `text` is beyond ASCII.
bool is_ascii(std::string_view text);

// A path as text: every character kept, unpaired surrogates or bad bytes as U+FFFD.
std::string path_to_text(const std::filesystem::path& path);
std::filesystem::path text_to_path(std::string_view text);

// Unicode White_Space.
bool is_white_space(char32_t c);
std::string_view trim(std::string_view text);
std::string_view trim_end(std::string_view text);

// Full Unicode lower-casing (one code point may become several), identical on both targets.
std::string to_lower(std::string_view text);

// Simple Unicode upper-casing: every code point to exactly one (so "ß" and "ŉ" stay, "ı" becomes
// "I"), as NTFS compares file names; identical on both targets.
std::string to_simple_upper(std::string_view text);

// Decodes one code point at `pos` (advancing it); malformed input gives U+FFFD.
char32_t next_code_point(std::string_view text, std::size_t& pos);
void append_utf8(std::string& out, char32_t c);

}  // namespace vantorin
