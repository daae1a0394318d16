#pragma once
// Reads back the single-quoted strings of a PowerShell script the way PowerShell's tokenizer does:
// a string opens and ends at any of ' U+2018 U+2019 U+201A U+201B, and two of them in a row inside
// it stand for the second one. Scripts with double-quoted strings are outside what this reads.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantorin::testing {

// The length (1 or 3 bytes of UTF-8) of a single-quote character at `at`, or 0.
inline std::size_t powershell_quote_at(std::string_view text, std::size_t at) {
  if (at < text.size() && text[at] == '\'') return 1;
  const bool typographic = at + 2 < text.size() && text[at] == '\xE2' && text[at + 1] == '\x80' &&
                           static_cast<unsigned char>(text[at + 2]) >= 0x98 &&
                           static_cast<unsigned char>(text[at + 2]) <= 0x9B;
  return typographic ? 3 : 0;
}

inline std::vector<std::string> powershell_literals(std::string_view script) {
  std::vector<std::string> literals;
  std::size_t at = 0;
  while (at < script.size()) {
    if (script[at] == '"') {
      ADD_FAILURE() << "double-quoted string in " << script;
      return literals;
    }
    const std::size_t open = powershell_quote_at(script, at);
    if (open == 0) {
      ++at;
      continue;
    }
    at += open;
    std::string literal;
    for (;;) {
      if (at >= script.size()) {
        ADD_FAILURE() << "unterminated string in " << script;
        return literals;
      }
      const std::size_t quote = powershell_quote_at(script, at);
      if (quote == 0) {
        literal += script[at++];
        continue;
      }
      const std::size_t next = powershell_quote_at(script, at + quote);
      if (next == 0) {
        at += quote;
        break;
      }
      literal.append(script.substr(at + quote, next));
      at += quote + next;
    }
    literals.push_back(std::move(literal));
  }
  return literals;
}

// The five single-quote characters, in UTF-8.
inline const std::vector<std::string>& powershell_single_quotes() {
  static const std::vector<std::string> quotes = {"'", "\u2018", "\u2019", "\u201A", "\u201B"};
  return quotes;
}

}  // namespace vantorin::testing
