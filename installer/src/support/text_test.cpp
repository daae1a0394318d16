#include "support/text.hpp"

#include "platform/os_error.hpp"
#include "support/com_error_text.hpp"
#include "support/error.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vantorin {
namespace {

TEST(Utf8, MalformedSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"a\xC3\xA7\xC3\xA3o", "a\xC3\xA7\xC3\xA3o"},           // "ação" stays
      {"\xFF", "\xEF\xBF\xBD"},                                // invalid byte
      {"a\xE2\x82", "a\xEF\xBF\xBD"},                          // truncated: one U+FFFD
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                // overlong
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                // astral plane stays
  };
  for (const auto& c : cases) EXPECT_EQ(sanitize_utf8(c.in), c.out) << c.in;
}

TEST(Utf16, RoundTripsAndReplacesUnpairedSurrogates) {
  EXPECT_EQ(utf16_to_utf8(utf8_to_utf16("Vantorin — ação 😀")), "Vantorin — ação 😀");
  EXPECT_EQ(utf8_to_utf16("😀"), (std::u16string{0xD83D, 0xDE00}));
  EXPECT_EQ(utf16_to_utf8(std::u16string{u'a', 0xD800, u'b'}), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(utf16_to_utf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
}

TEST(Paths, KeepEveryCharacter) {
  const std::string text = "pasta/Instalação 😀";
  EXPECT_EQ(path_to_text(text_to_path(text)), text);
}

TEST(Trim, RemovesUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trim(" \t\r\n x y \xC2\xA0\xE3\x80\x80"), "x y");  // NBSP and ideographic space
  EXPECT_EQ(trim("\xE2\x80\x8B" "x"), "\xE2\x80\x8B" "x");       // zero-width space is not white space
  EXPECT_EQ(trim_end("  x  "), "  x");
  EXPECT_EQ(trim(" \n\t "), "");
  // Letters whose last byte is that of a white-space code point below 0x100 (U+00A0, U+0085)
  EXPECT_EQ(trim_end("\xC3\xA0"), "\xC3\xA0");
  EXPECT_EQ(trim_end("x\xC3\x85 \t"), "x\xC3\x85");
  EXPECT_EQ(trim_end("x\xC2\xA0 \xE2\x80\x85 "), "x");  // NBSP and four-per-em space under ASCII blanks
}

TEST(Lower, IsFullUnicodeLowerCasing) {
  EXPECT_EQ(to_lower("VANTORIN.EXE"), "vantorin.exe");
  EXPECT_EQ(to_lower("ÇÃO ÀÉ"), "ção àé");
  EXPECT_EQ(to_lower("\xC4\xB0"), "i\xCC\x87");  // U+0130 becomes two code points
  EXPECT_EQ(to_lower("ΑΩ Ж"), "αω ж");
  EXPECT_EQ(to_lower("C:\\Users\\Ünïcode"), "c:\\users\\ünïcode");
}

TEST(SimpleUpper, MapsEachCodePointToOne) {
  struct Case {
    const char* text;
    const char* upper;
  };
  for (const auto& c : std::vector<Case>{
           {"c:\\apps\\vantorin.exe", "C:\\APPS\\VANTORIN.EXE"},
           {"ção àé", "ÇÃO ÀÉ"},
           {"/opt/àpp", "/OPT/ÀPP"},
           {"\xC3\x9F", "\xC3\x9F"},                 // ß has no one-letter upper case: it stays
           {"i\xCC\x87", "I\xCC\x87"},               // i + combining dot is not U+0130
           {"\xC4\xB0", "\xC4\xB0"},                 // U+0130 stays itself
           {"\xC4\xB1", "I"},                        // dotless i
           {"\xE1\xBE\x80", "\xE1\xBE\x88"},         // U+1F80 to U+1F88, keeping its iota subscript
           {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80"},  // Deseret, beyond the BMP
           {"\xFF", "\xEF\xBF\xBD"},                 // a bad byte as U+FFFD
       }) {
    EXPECT_EQ(to_simple_upper(c.text), c.upper) << c.text;
  }
}

TEST(Error, ChainJoinsOutermostFirst) {
  const Error e = context("criando chave de desinstalação", context("abrindo", make_error("negado")));
  EXPECT_EQ(e.message(), "criando chave de desinstalação");
  EXPECT_EQ(e.chain(), "criando chave de desinstalação: abrindo: negado");
  Result<int> failed = fail("raiz", ErrorKind::not_found);
  const auto wrapped = with_context(failed, "lendo");
  EXPECT_TRUE(wrapped.error().is_not_found());
  EXPECT_EQ(wrapped.error().chain(), "lendo: raiz");
}

TEST(ComErrorText, MessageThenHresult) {
  EXPECT_EQ(com_error_text("Interface não suportada\r\n", 0x80004002), "Interface não suportada (0x80004002)");
  EXPECT_EQ(com_error_text(" \r\n", 0x8000FFFF), "0x8000FFFF");
}

TEST(OsError, SystemTextWithCodeAndNotFoundKind) {
#ifdef _WIN32
  const int denied_code = 5;  // ERROR_ACCESS_DENIED, read through FormatMessageW
  const int not_found_codes[] = {2, 3, 15, 53, 67};
#else
  const int denied_code = 13;  // EACCES
  const int not_found_codes[] = {2, 20};
#endif
  const Error denied = platform::os_error(denied_code);
  EXPECT_FALSE(denied.is_not_found());
  const std::string suffix = " (os error " + std::to_string(denied_code) + ")";
  const std::string& text = denied.message();
  ASSERT_GT(text.size(), suffix.size());
  EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
  // The system's text ends with a line break, which is dropped.
  EXPECT_EQ(trim_end(text.substr(0, text.size() - suffix.size())), text.substr(0, text.size() - suffix.size()));
  for (int code : not_found_codes) EXPECT_TRUE(platform::os_error(code).is_not_found()) << code;
}

}  // namespace
}  // namespace vantorin
