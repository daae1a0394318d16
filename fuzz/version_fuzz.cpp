// Version texts and fix numbers: two texts from the fuzz bytes (split at the first NUL), compared
// both ways.

#include "fuzz_check.hpp"
#include "update/version.hpp"

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>

using vantorin::fuzz::check;
namespace update = vantorin::update;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Views the fuzz bytes as text without copying them.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto nul = input.find('\0');
  const std::string_view a = input.substr(0, nul);
  // With no NUL, `a` is the whole input and `b` is empty. Bytes `1.2`, NUL, `1.3` give a = "1.2"
  // and b = "1.3".
  const std::string_view b = nul == std::string_view::npos ? std::string_view{} : input.substr(nul + 1);

  // A successful read must drop only one leading '+' and the leading zeros, keeping one digit:
  // "+007" must read as 7 and "000" as 0.
  if (const auto number = update::read_unsigned(a)) {
    // What reads is the digits themselves, leading zeros aside.
    std::string_view digits = a.starts_with('+') ? a.substr(1) : a;
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    check(fmt::format("{}", *number) == digits, "read_unsigned reads the decimal digits");
  }
  const auto digits = update::leading_digits(a);
  check(digits.size() <= a.size() && a.starts_with(digits), "leading_digits is a prefix");
  // Called only so the fuzzer runs it; the result is discarded.
  update::fix_number_from_text(a);

  const auto va = update::parse_version(a);
  const auto vb = update::parse_version(b);
  // Both fix numbers come from the input size, so fa >= fb. Size 9 gives 9 and 4; they are equal
  // only at size 0.
  const std::uint64_t fa = size, fb = size / 2;
  for (const std::uint64_t f : {fa, fb}) {
    check(!update::is_newer(a, f, a, f), "no version is newer than itself");
  }
  const bool ab = update::is_newer(a, fa, b, fb);
  const bool ba = update::is_newer(b, fb, a, fa);
  check(!(ab && ba), "newer is antisymmetric");
  if (va && vb) {
    // When both texts parse, newer means a greater version, or an equal version with the larger
    // fix.
    check(ab == (*va > *vb || (*va == *vb && fa > fb)), "newer follows the numbers, then the fix");
  } else {
    check(!ab && !ba, "a text that does not read is never newer nor older");
  }
  return 0;
}
