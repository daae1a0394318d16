#pragma once
// Version texts as the update server writes them ("v1.2.3", "1.0", "1.0.0-beta") and their order.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantorin::update {

struct ParsedVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  auto operator<=>(const ParsedVersion&) const = default;
};

// An unsigned 64-bit decimal number: an optional leading "+", then one or more digits, no overflow.
std::optional<std::uint64_t> read_unsigned(std::string_view text);

// The longest prefix of ASCII digits (possibly empty).
std::string_view leading_digits(std::string_view text);

// Blanks trimmed, leading "v"/"V" removed, split at "."; the major number must read, a minor that
// is missing or does not read is 0, the patch is the leading digits of the third piece (else 0).
std::optional<ParsedVersion> parse_version(std::string_view text);

// Whether the offered version is after the current one; equal versions are decided by the fixes.
bool is_newer(std::string_view offered_version, std::uint64_t offered_fix,
              std::string_view current_version, std::uint64_t current_fix);

// A fix text trimmed and read as an unsigned number; 0 when it does not read.
std::uint64_t fix_number_from_text(std::string_view text);

}  // namespace vantorin::update
