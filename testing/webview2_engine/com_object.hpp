#pragma once
// What the engine's COM objects share: reference counting and QueryInterface for one interface
// (and the interfaces it derives from), registered event handlers, strings handed out with
// CoTaskMemAlloc as the runtime hands them out, and held objects handed out and replaced.

#include "engine_abi.hpp"
#include "platform/windows/wide.hpp"

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace vantorin::test_engine {

namespace wv = vantorin::shell::webview2;

// Implements IUnknown for `Interface`; `also` lists the IIDs of the interfaces it derives from.
template <class Interface>
struct ComObject : Interface {
  std::atomic<ULONG> references{1};

  virtual ~ComObject() = default;
  virtual bool answers(REFIID iid) const { return iid == IID_IUnknown || iid == test_engine::iid<Interface>; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (!answers(iid)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<Interface*>(this);
    this->AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references;
    if (left == 0) delete this;
    return left;
  }
};

// A string handed out through an LPWSTR* out parameter.
inline HRESULT hand_out(std::wstring_view text, LPWSTR* out) {
  if (!out) return E_POINTER;
  auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (!copy) return E_OUTOFMEMORY;
  std::memcpy(copy, text.data(), text.size() * sizeof(wchar_t));
  copy[text.size()] = L'\0';
  *out = copy;
  return S_OK;
}

// A held object (or null) handed out through an out parameter, with a reference of the caller's own.
template <class Held, class Out>
HRESULT hand_out_held(Held* held, Out** out) {
  if (!out) return E_POINTER;
  if (held) held->AddRef();
  *out = held;
  return S_OK;
}

// Replaces a held object by `value` (either may be null), keeping a reference to the new one.
template <class Held>
HRESULT replace_held(Held*& held, Held* value) {
  if (value) value->AddRef();
  if (held) held->Release();
  held = value;
  return S_OK;
}

// A string taken through an LPCWSTR in parameter; null is the empty text.
inline HRESULT take_text(std::wstring& field, LPCWSTR value) {
  field = value ? value : L"";
  return S_OK;
}

inline std::string text_of(LPCWSTR text) { return text ? platform::narrow(text) : std::string(); }

// Event handlers of one kind, by registration token; each holds a reference until removed.
template <class Handler>
struct Handlers {
  std::map<std::int64_t, Handler*> registered;

  HRESULT add(Handler* handler, wv::EventToken* token, std::int64_t& next_token) {
    if (!handler || !token) return E_POINTER;
    handler->AddRef();
    token->value = ++next_token;
    registered[token->value] = handler;
    return S_OK;
  }
  HRESULT remove(wv::EventToken token) {
    const auto found = registered.find(token.value);
    if (found == registered.end()) return E_INVALIDARG;
    found->second->Release();
    registered.erase(found);
    return S_OK;
  }
  void clear() {
    for (auto& [token, handler] : registered) handler->Release();
    registered.clear();
  }
};

}  // namespace vantorin::test_engine
