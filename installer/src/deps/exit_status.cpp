/*
 * Formats an exit code for messages, in hexadecimal when the high bit is set.
 */
#include "deps/exit_status.hpp"

#include <fmt/format.h>

namespace vantorin::deps {

std::string exit_status_text(std::uint32_t code) {
  if (code & 0x80000000u) return fmt::format("exit code: {:#x}", code);
  return fmt::format("exit code: {}", code);
}

}  // namespace vantorin::deps
