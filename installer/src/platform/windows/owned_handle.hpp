#pragma once
// A Win32 handle closed when it goes out of scope, and the handle an OwnedFile holds.

#include "platform/files.hpp"

#include <memory>
#include <windows.h>

namespace vantorin::platform {

struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

inline HANDLE handle_of(const OwnedFile& file) { return reinterpret_cast<HANDLE>(file.native); }

}  // namespace vantorin::platform
