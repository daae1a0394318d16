#pragma once
// UTF-8 text to and from the UTF-16 strings of the Win32 API.

#include "support/text.hpp"

#include <string>
#include <string_view>

namespace vantorin::platform {

inline std::wstring wide(std::string_view text) {
  const auto u = utf8_to_utf16(text);
  return std::wstring(u.begin(), u.end());
}

inline std::string narrow(std::wstring_view text) {
  return utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

}  // namespace vantorin::platform
