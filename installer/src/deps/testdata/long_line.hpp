#pragma once
// The numbered units of the fake tool's "line" command, shared with the tests that check the
// pieces it arrives in.

#include <cstdint>
#include <string>

namespace vantorin::testing {

// Unit n: its number in nine digits, two 2-byte characters and a bar, 14 bytes, so that the
// pieces of a long line are cut next to multi-byte characters.
inline std::string long_line_unit(std::uint64_t n) {
  std::string digits = std::to_string(n % 1000000000);
  return std::string(9 - digits.size(), '0') + digits + "\xC3\xA7\xC3\xA3|";
}

}  // namespace vantorin::testing
