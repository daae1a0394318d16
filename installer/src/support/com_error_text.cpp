/*
 * Formats a COM failure as its message, with trailing white space trimmed, followed by the HRESULT
 * in eight upper-case hex digits.
 */
#include "support/com_error_text.hpp"

#include "support/text.hpp"

#include <fmt/format.h>

namespace vantorin {
std::string com_error_text(std::string_view message, std::uint32_t hresult) {
  const auto trimmed = trim_end(message);
  if (trimmed.empty()) return fmt::format("0x{:08X}", hresult);
  return fmt::format("{} (0x{:08X})", trimmed, hresult);
}
}  // namespace vantorin
