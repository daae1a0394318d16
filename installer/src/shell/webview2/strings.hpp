#pragma once
// Strings the runtime hands out: CoTaskMemAlloc'd UTF-16, read as UTF-8 and freed.

#include "platform/windows/wide.hpp"

#include <objbase.h>

#include <optional>
#include <string>

namespace vantorin::shell::webview2 {

// Calls `get(&text)` and answers the text, or nothing when the call fails or hands out null.
template <class Get>
std::optional<std::string> take_string(Get&& get) {
  LPWSTR text = nullptr;
  const HRESULT result = get(&text);
  if (FAILED(result) || !text) {
    CoTaskMemFree(text);
    return std::nullopt;
  }
  std::string utf8 = platform::narrow(text);
  CoTaskMemFree(text);
  return utf8;
}

}  // namespace vantorin::shell::webview2
