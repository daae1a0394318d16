#pragma once
// A process or thread handle closed when it goes out of scope, and the Win32 side of an OwnedFile.

#include "platform/files.hpp"

#include <cstdint>
#include <memory>
#include <utility>
#include <windows.h>

namespace vantorin::platform {

struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

inline HANDLE handle_of(const OwnedFile& file) { return reinterpret_cast<HANDLE>(file.native); }

// Takes over a file handle (INVALID_HANDLE_VALUE holds nothing).
inline OwnedFile owned_file(HANDLE handle) { return OwnedFile(reinterpret_cast<std::intptr_t>(handle)); }

// The handle, no longer closed with the OwnedFile.
inline HANDLE release(OwnedFile& file) { return reinterpret_cast<HANDLE>(std::exchange(file.native, -1)); }

}  // namespace vantorin::platform
