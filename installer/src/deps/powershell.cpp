/*
 * Builds PowerShell command lines: the fixed argument list that runs one script, the doubling that
 * keeps any text inside a single-quoted string, and a download script that puts a quoted address
 * and a quoted path into it.
 */
#include "deps/powershell.hpp"

#include "support/text.hpp"

#include <fmt/format.h>

namespace vantorin::deps {

std::vector<std::string> powershell_args(std::string script) {
  return {"-NoProfile", "-ExecutionPolicy", "Bypass", "-Command", std::move(script)};
}

std::string powershell_quoted(std::string_view text) {
  // U+2018 to U+201B are E2 80 98 to E2 80 9B in UTF-8.
  const auto typographic_quote_at = [text](std::size_t i) {
    // The i + 2 bound keeps all three bytes inside text, so a cut-off E2 80 at the end is copied
    // as plain bytes.
    return i + 2 < text.size() && text[i] == '\xE2' && text[i + 1] == '\x80' &&
           static_cast<unsigned char>(text[i + 2]) >= 0x98 && static_cast<unsigned char>(text[i + 2]) <= 0x9B;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') {
      out += "''";
    } else if (typographic_quote_at(i)) {
      const std::string_view quote = text.substr(i, 3);
      out.append(quote).append(quote);
      // Skips the two bytes already appended, so the loop resumes after the quote.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string download_script(std::string_view url, const std::filesystem::path& file) {
  return fmt::format("$ProgressPreference='SilentlyContinue'; Invoke-WebRequest '{}' -OutFile '{}'",
                     powershell_quoted(url), powershell_quoted(path_to_text(file)));
}

}  // namespace vantorin::deps
