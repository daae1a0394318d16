#pragma once
// What the engine's COM objects share: the object layout the runtime's interfaces have (the
// interface pointer is the object's address, whose first field points to its table), reference
// counting and QueryInterface, the table entries that call an object's member functions, registered
// event handlers, strings handed out with CoTaskMemAlloc as the runtime hands them out, and held
// objects handed out and replaced.

#include "engine_iids.hpp"
#include "platform/windows/wide.hpp"

#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

namespace vantorin::test_engine {

// The table entry of slot `Method`: called through an interface pointer `Face*` of the table's own
// declaration, it calls that member function of the object behind it. It converts only to an
// entry whose parameters are exactly the member function's, so each object's functions are checked
// against the engine's declarations of the runtime's tables.
template <auto Method>
struct Slot;
template <class Object, class Result, class... Args, Result (Object::*Method)(Args...)>
struct Slot<Method> {
  template <class Face>
  static Result STDMETHODCALLTYPE call(Face* face, Args... args) {
    return (reinterpret_cast<Object*>(face)->*Method)(args...);
  }
  template <class Face>
  using Entry = Result(STDMETHODCALLTYPE*)(Face*, Args...);
  template <class Face>
  constexpr operator Entry<Face>() const {
    return &call<Face>;
  }
};
template <auto Method>
inline constexpr Slot<Method> slot{};

// One object of the engine that implements `Interface` (and the interfaces it derives from, which
// `Self::answers` lists): its first field is the interface, whose table is `Self::table`. Created
// holding one reference; deleted as `Self` when the last one goes.
template <class Self, class Interface>
struct ComObject {
  Interface face{&Self::table};
  std::atomic<ULONG> references{1};

  Interface* pointer() { return &face; }
  template <class Base>
  Base* as() {
    return reinterpret_cast<Base*>(&face);
  }

  bool answers(REFIID iid) const { return iid == IID_IUnknown || iid == test_engine::iid<Interface>; }

  HRESULT QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (!static_cast<const Self*>(this)->answers(iid)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = &face;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() { return ++references; }
  ULONG Release() {
    const ULONG left = --references;
    if (left == 0) delete static_cast<Self*>(this);
    return left;
  }
};

// The first three entries of every table.
#define ENGINE_UNKNOWN_ENTRIES(Self) slot<&Self::QueryInterface>, slot<&Self::AddRef>, slot<&Self::Release>

// An out pointer into the first 64 KiB, which Windows never maps: a value the host passed where the
// runtime's slot takes a pointer (a slot the host has wrong). Recorded as {"host": "bad_pointer"}.
bool null_page_pointer(const void* out, const char* method);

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

// A held interface (or null) handed out through an out parameter, with a reference of the caller's own.
template <class Held>
HRESULT hand_out_held(Held* held, Held** out) {
  if (!out) return E_POINTER;
  abi::add_ref(held);
  *out = held;
  return S_OK;
}

// Replaces a held interface by `value` (either may be null), keeping a reference to the new one.
template <class Held>
HRESULT replace_held(Held*& held, Held* value) {
  abi::add_ref(value);
  abi::release(held);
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

  HRESULT add(Handler* handler, wv::EventRegistrationToken* token, std::int64_t& next_token) {
    if (!handler || !token) return E_POINTER;
    abi::add_ref(handler);
    token->value = ++next_token;
    registered[token->value] = handler;
    return S_OK;
  }
  HRESULT remove(wv::EventRegistrationToken token) {
    const auto found = registered.find(token.value);
    if (found == registered.end()) return E_INVALIDARG;
    abi::release(found->second);
    registered.erase(found);
    return S_OK;
  }
  void clear() {
    for (auto& [token, handler] : registered) abi::release(handler);
    registered.clear();
  }
};

}  // namespace vantorin::test_engine
