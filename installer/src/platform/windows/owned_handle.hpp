#pragma once
// A Win32 handle closed when it goes out of scope.

#include <memory>
#include <windows.h>

namespace vantorin::platform {

struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

}  // namespace vantorin::platform
