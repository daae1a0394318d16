/*
 * Turns version texts into three unsigned numbers and orders an offer against the running build.
 * read_unsigned is the strict number reader used for the major and minor pieces and for fix text.
 * leading_digits lets the patch piece carry a suffix such as "-beta". parse_version splits at dots
 * and fills a ParsedVersion. is_newer compares two parsed versions and looks at the fix numbers
 * only when major, minor and patch are all equal.
 */
#include "update/version.hpp"

#include "support/text.hpp"

#include <limits>
#include <vector>

namespace vantorin::update {

std::optional<std::uint64_t> read_unsigned(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  constexpr auto max = std::numeric_limits<std::uint64_t>::max();
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // This check runs before multiplying, because value*10+digit fits only when value <=
    // (max-digit)/10. With value 1844674407370955161 and digit 6, (max-6)/10 is
    // 1844674407370955160, so the number is rejected. Digit 5 passes and yields exactly max.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::string_view leading_digits(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  return text.substr(0, n);
}

std::optional<ParsedVersion> parse_version(std::string_view text) {
  text = trim(text);
  while (text.starts_with('v') || text.starts_with('V')) text.remove_prefix(1);

  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t dot = text.find('.', start);
    // With npos as the count, substr takes the rest of the text. An empty text still gives one
    // empty piece, so pieces[0] below always exists.
    pieces.push_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }

  // Only the major piece can fail the parse, as with ".1.2" or "v". Unreadable minor and patch
  // pieces become 0 instead.
  const auto major = read_unsigned(pieces[0]);
  if (!major) return std::nullopt;
  ParsedVersion version;
  version.major = *major;
  if (pieces.size() > 1) version.minor = read_unsigned(pieces[1]).value_or(0);
  if (pieces.size() > 2) version.patch = read_unsigned(leading_digits(pieces[2])).value_or(0);
  return version;
}

bool is_newer(std::string_view offered_version, std::uint64_t offered_fix,
              std::string_view current_version, std::uint64_t current_fix) {
  const auto offered = parse_version(offered_version);
  const auto current = parse_version(current_version);
  if (!offered || !current) return false;
  // The defaulted comparison orders by major, then minor, then patch.
  if (*offered != *current) return *offered > *current;
  return offered_fix > current_fix;
}

std::uint64_t fix_number_from_text(std::string_view text) {
  return read_unsigned(trim(text)).value_or(0);
}

}  // namespace vantorin::update
