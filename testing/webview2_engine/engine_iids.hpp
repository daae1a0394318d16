/*
 * Gives each declared runtime interface its identifier and name at compile time. parse_iid turns
 * text into an IID inside a consteval call, so a malformed string stops the build. ENGINE_IID
 * writes a pair of overloads per interface, and the `iid` and `interface_name` variable templates
 * choose between them by std::type_identity. An interface with no ENGINE_IID line has no overload,
 * so any use of iid<T> for it does not compile. iid_text converts back to text at run time for
 * records.
 */
#pragma once
// The engine's own table of the runtime's interface identifiers, written from the runtime's
// published identifiers and never taken from the host's declarations: the engine answers and asks
// with these, so an identifier the host has wrong is refused here as the runtime would refuse it.

#include "runtime_abi.hpp"

#include <string>
#include <string_view>
#include <type_traits>

#ifdef VANTORIN_WEBVIEW2_HOST_IIDS
#error "the test engine keeps its own interface identifiers: do not include the host's"
#endif

namespace vantorin::test_engine {

// The engine's own declarations of the runtime (runtime_abi.hpp), by a short name.
namespace wv = abi;

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" as an IID; anything else does not compile.
consteval IID parse_iid(std::string_view text) {
  // Checks the length of 36 and the dashes at offsets 8, 13, 18 and 23. A throw inside a consteval
  // function is not a constant expression, so a bad string is a compile error rather than a
  // run-time one.
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
    throw "not an interface identifier";
  // Accepts digits in either case; any other character throws and so fails the build.
  auto digit = [](char c) -> unsigned {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    throw "not a hexadecimal digit";
  };
  // Reads `count` hex digits starting at `at`. Eight digits fit in an unsigned long long.
  auto hex = [&](std::size_t at, std::size_t count) {
    unsigned long long value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value * 16 + digit(text[at + i]);
    return value;
  };
  IID iid{};
  // Example: "01234567-89ab-cdef-0123-456789abcdef" gives Data1 0x01234567, Data2 0x89ab and Data3
  // 0xcdef. Data4 is then 01 23 45 67 89 ab cd ef, in the order the text shows.
  iid.Data1 = static_cast<unsigned long>(hex(0, 8));
  iid.Data2 = static_cast<unsigned short>(hex(9, 4));
  iid.Data3 = static_cast<unsigned short>(hex(14, 4));
  iid.Data4[0] = static_cast<unsigned char>(hex(19, 2));
  iid.Data4[1] = static_cast<unsigned char>(hex(21, 2));
  // The last group holds twelve digits after the dash at 23, read two at a time into Data4[2]
  // through Data4[7].
  for (std::size_t i = 0; i < 6; ++i) iid.Data4[2 + i] = static_cast<unsigned char>(hex(24 + 2 * i, 2));
  return iid;
}

}  // namespace vantorin::test_engine

namespace vantorin::test_engine {

// One overload per interface; asking for an interface missing from the table does not compile.
#define ENGINE_IID(Interface, text)                                                          \
  consteval IID iid_for(std::type_identity<wv::Interface>) { return parse_iid(text); }       \
  consteval std::string_view name_for(std::type_identity<wv::Interface>) { return #Interface; }

// Each line defines two consteval overloads for one interface of wv. Listing the same interface
// twice redefines them and does not compile, and a text of the wrong form stops the build in
// parse_iid.
ENGINE_IID(ICoreWebView2Environment, "b96d755e-0319-4e92-a296-23436f46a1fc")
ENGINE_IID(ICoreWebView2EnvironmentOptions, "2fde08a8-1e9a-4766-8c05-95a9ceb9d1c5")
ENGINE_IID(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, "4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d")
ENGINE_IID(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, "6c4819f3-c9b7-4260-8127-c9f5bde7f68c")
ENGINE_IID(ICoreWebView2Controller, "4d00c0d1-9434-4eb6-8078-8697a560334f")
ENGINE_IID(ICoreWebView2Controller2, "c979903e-d4ca-4228-92eb-47ee3fa96eab")
ENGINE_IID(ICoreWebView2, "76eceacb-0462-4d94-ac83-423a6793775e")
ENGINE_IID(ICoreWebView2Settings, "e562e4f0-d7fa-43ac-8d71-c05150499f00")
ENGINE_IID(ICoreWebView2Settings2, "ee9a0f68-f46c-4e32-ac23-ef8cac224d2a")
ENGINE_IID(ICoreWebView2Settings3, "fdb5ab74-af33-4854-84f0-0a631deb5eba")
ENGINE_IID(ICoreWebView2AcceleratorKeyPressedEventArgs, "9f760f8a-fb79-42be-9990-7b56900fa9c7")
ENGINE_IID(ICoreWebView2WebMessageReceivedEventHandler, "57213f19-00e6-49fa-8e07-898ea01ecbd2")
ENGINE_IID(ICoreWebView2WebMessageReceivedEventArgs, "0f99a40c-e962-4207-9e92-e3d542eff849")
ENGINE_IID(ICoreWebView2WebResourceRequestedEventHandler, "ab00b74c-15f1-4646-80e8-e76341d25d71")
ENGINE_IID(ICoreWebView2WebResourceRequestedEventArgs, "453e667f-12c7-49d4-be6d-ddbe7956f57a")
ENGINE_IID(ICoreWebView2WebResourceRequest, "97055cd4-512c-4264-8b5f-e3f446cea6a5")
ENGINE_IID(ICoreWebView2WebResourceResponse, "aafcc94f-fa27-48fd-97df-830ef75aaec9")
ENGINE_IID(ICoreWebView2HttpRequestHeaders, "e86cac0e-5523-465c-b536-8fb9fc8c8c60")
ENGINE_IID(ICoreWebView2HttpResponseHeaders, "03c5ff5a-9b45-4a88-881c-89a9f328619c")
ENGINE_IID(ICoreWebView2HttpHeadersCollectionIterator, "0702fc30-f43b-47bb-ab52-a42cb552ad9f")
ENGINE_IID(ICoreWebView2NavigationStartingEventHandler, "9adbe429-f36d-432b-9ddc-f8881fbd76e3")
ENGINE_IID(ICoreWebView2NavigationStartingEventArgs, "5b495469-e119-438a-9b18-7604f25f2e49")
ENGINE_IID(ICoreWebView2NewWindowRequestedEventHandler, "d4c185fe-c81c-4989-97af-2d3fa7ab5651")
ENGINE_IID(ICoreWebView2NewWindowRequestedEventArgs, "34acb11c-fc37-4418-9132-f9c21d1eafb9")
ENGINE_IID(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, "b99369f3-9b11-47b5-bc6f-8e7895fcea17")
ENGINE_IID(ICoreWebView2ExecuteScriptCompletedHandler, "49511172-cc67-4bca-9923-137112f4c4cc")
ENGINE_IID(ICoreWebView2ProcessFailedEventHandler, "79e0aea4-990b-42d9-aa1d-0fcc2e5bc7f1")
ENGINE_IID(ICoreWebView2ProcessFailedEventArgs, "8155a9a4-1474-4a86-8cae-151b0fa6b8ca")
ENGINE_IID(ICoreWebView2Deferral, "c10e7f7b-b585-46f0-a623-8befbf3e4ee0")
ENGINE_IID(ICoreWebView2ContentLoadingEventHandler, "364471e7-f2be-4910-bdba-d72077d51c4b")
ENGINE_IID(ICoreWebView2SourceChangedEventHandler, "3c067f9f-5388-4772-8b48-79f7ef1ab37c")
ENGINE_IID(ICoreWebView2HistoryChangedEventHandler, "c79a420c-efd9-4058-9295-3e8b4bcab645")
ENGINE_IID(ICoreWebView2ScriptDialogOpeningEventHandler, "ef381bf9-afa8-4e37-91c4-8ac48524bdfb")
ENGINE_IID(ICoreWebView2PermissionRequestedEventHandler, "15e1c6a3-c72a-4df3-91d7-d097fbec6bfd")
ENGINE_IID(ICoreWebView2CapturePreviewCompletedHandler, "697e05e9-3d8f-45fa-96f4-8ffe1ededaf5")
ENGINE_IID(ICoreWebView2CallDevToolsProtocolMethodCompletedHandler, "5c4889f0-5ef6-4c5a-952c-d8f1b92d0574")
ENGINE_IID(ICoreWebView2DevToolsProtocolEventReceiver, "b32ca51a-8371-45e9-9317-af021d080367")
ENGINE_IID(ICoreWebView2DocumentTitleChangedEventHandler, "f5f2b923-953e-4042-9f95-f3a118e1afd4")
ENGINE_IID(ICoreWebView2ContainsFullScreenElementChangedEventHandler, "e45d98b1-afef-45be-8baf-6c7728867f73")
ENGINE_IID(ICoreWebView2WindowCloseRequestedEventHandler, "5c19e9e0-092f-486b-affa-ca8231913039")
ENGINE_IID(ICoreWebView2ZoomFactorChangedEventHandler, "b52d71d6-c4df-4543-a90c-64a3e60f38cb")
ENGINE_IID(ICoreWebView2MoveFocusRequestedEventHandler, "69035451-6dc7-4cb8-9bce-b2bd70ad289f")
ENGINE_IID(ICoreWebView2FocusChangedEventHandler, "05ea24bd-6452-4926-9014-4b82b498135d")
ENGINE_IID(ICoreWebView2AcceleratorKeyPressedEventHandler, "b29c7e28-fa79-41a8-8e44-65811c76dcb2")
ENGINE_IID(ICoreWebView2NewBrowserVersionAvailableEventHandler, "f9a2976e-d34e-44fc-adee-81b6b57ca914")
ENGINE_IID(ICoreWebView2NavigationCompletedEventHandler, "d33a35bf-1c49-4f98-93ab-006e0533fe1c")
ENGINE_IID(ICoreWebView2WindowFeatures, "5eaf559f-b46e-4397-8860-e422f287ff1e")

#undef ENGINE_IID

template <class Interface>
inline constexpr IID iid = iid_for(std::type_identity<Interface>{});
// Both variable templates are evaluated at compile time. The name is the interface as written in
// its ENGINE_IID line, without a namespace; for example, interface_name<wv::ICoreWebView2Deferral>
// is "ICoreWebView2Deferral".
template <class Interface>
inline constexpr std::string_view interface_name = name_for(std::type_identity<Interface>{});

// The identifier as text, for records.
std::string iid_text(REFIID iid);

}  // namespace vantorin::test_engine
