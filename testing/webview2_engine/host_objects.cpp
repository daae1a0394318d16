// The engine's checks of the objects the host hands it: the runtime holds them as interface
// pointers it may QueryInterface, so an object that does not answer its own identifier (or
// IUnknown) would be refused by the runtime, however well its vtable is laid out.

#include "engine_state.hpp"

#include <fmt/format.h>

#include <cstdint>

namespace vantorin::test_engine {

std::string iid_text(REFIID iid) {
  return fmt::format("{:08x}-{:04x}-{:04x}-{:02x}{:02x}-{:02x}{:02x}{:02x}{:02x}{:02x}{:02x}", iid.Data1,
                     iid.Data2, iid.Data3, iid.Data4[0], iid.Data4[1], iid.Data4[2], iid.Data4[3],
                     iid.Data4[4], iid.Data4[5], iid.Data4[6], iid.Data4[7]);
}

bool null_page_pointer(const void* out, const char* method) {
  const auto address = reinterpret_cast<std::uintptr_t>(out);
  if (address == 0 || address >= 0x10000) return false;
  record("bad_pointer", {{"method", method}, {"pointer", address}});
  return true;
}

bool host_object_answers(IUnknown* object, REFIID own, std::string_view name, std::string_view handed_to) {
  if (!object) return true;  // a null object is the caller's own E_POINTER
  bool answered = true;
  for (const auto& [asked, asked_name] : {std::pair<REFIID, std::string_view>{own, name},
                                          std::pair<REFIID, std::string_view>{IID_IUnknown, "IUnknown"}}) {
    void* out = nullptr;
    const HRESULT result = object->QueryInterface(asked, &out);
    if (SUCCEEDED(result) && out) {
      static_cast<IUnknown*>(out)->Release();
      continue;
    }
    answered = false;
    record("refused_interface", {{"object", std::string(name)},
                                 {"handed_to", std::string(handed_to)},
                                 {"asked", std::string(asked_name)},
                                 {"iid", iid_text(asked)},
                                 {"result", fmt::format("0x{:08X}", static_cast<std::uint32_t>(result))}});
  }
  return answered;
}

}  // namespace vantorin::test_engine
