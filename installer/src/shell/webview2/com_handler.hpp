#pragma once
// COM objects of ours that the runtime calls: handlers whose Invoke runs a function, and the
// reference counting every such object shares.

#include "platform/windows/com_error.hpp"
#include "shell/webview2/webview2_iids.hpp"

#include <atomic>
#include <functional>
#include <utility>

namespace vantorin::shell::webview2 {

// One COM interface implemented with a reference count: created holding one reference, deleted
// when the last one goes. Its destructor's slot comes after the interface's, which callers never see.
template <class Interface>
struct ComObject : Interface {
  std::atomic<ULONG> references{1};

  virtual ~ComObject() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_of<Interface>)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references;
    if (left == 0) delete this;
    return left;
  }
};

template <class Interface, class Method>
struct ComHandler;

template <class Interface, class Owner, class... Args>
struct ComHandler<Interface, HRESULT (STDMETHODCALLTYPE Owner::*)(Args...)> final : ComObject<Interface> {
  std::function<HRESULT(Args...)> run;

  explicit ComHandler(std::function<HRESULT(Args...)> body) : run(std::move(body)) {}

  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return run(args...); }
};

// A new handler holding one reference, which the returned pointer owns.
template <class Interface, class Body>
platform::ComPtr<Interface> make_handler(Body body) {
  using Handler = ComHandler<Interface, decltype(&Interface::Invoke)>;
  platform::ComPtr<Interface> handler;
  handler.p = new Handler(std::move(body));
  return handler;
}

}  // namespace vantorin::shell::webview2
