#pragma once
// A failed COM call as an error value.

#include "support/error.hpp"

#include <windows.h>

namespace vantorin::platform {

// "<message> (0x80004005)": the description of the thread's error information when the call left
// one, else the system's text for the HRESULT; the HRESULT alone when there is no text at all.
Error com_error(HRESULT result);

// Releases a COM interface at the end of a scope.
template <class T>
struct ComPtr {
  T* p = nullptr;
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (p) p->Release();
  }
  T** out() { return &p; }
  T* operator->() const { return p; }
};

}  // namespace vantorin::platform
