/*
 * Writes each byte as two lower-case hexadecimal digits, high half first: byte 0xA5 gives "a5".
 */
#include "platform/digest.hpp"

namespace vantorin::platform {

std::string to_hex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 0x0f];
  }
  return out;
}

}  // namespace vantorin::platform
