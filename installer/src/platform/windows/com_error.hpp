#pragma once
// A failed COM call as an error value.

#include "support/error.hpp"

#include <utility>
#include <windows.h>

namespace vantorin::platform {

// "<message> (0x80004005)": the description of the thread's error information when the call left
// one, else the system's text for the HRESULT; the HRESULT alone when there is no text at all.
Error com_error(HRESULT result);

// Releases a COM interface at the end of a scope. Moving hands the reference on.
template <class T>
struct ComPtr {
  T* p = nullptr;
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      p = std::exchange(other.p, nullptr);
    }
    return *this;
  }
  ~ComPtr() { reset(); }
  // Takes a reference of its own to a borrowed pointer.
  static ComPtr share(T* borrowed) {
    ComPtr held;
    held.p = borrowed;
    if (borrowed) borrowed->AddRef();
    return held;
  }
  void reset() {
    if (p) std::exchange(p, nullptr)->Release();
  }
  // The out parameter of a call that hands out a new reference; any old one is released first.
  T** out() {
    reset();
    return &p;
  }
  T* get() const { return p; }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

}  // namespace vantorin::platform
