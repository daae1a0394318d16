#pragma once
// The version of the WebView2 runtime as its updater registers it: the value "pv" of the runtime's
// client key, looked for in three places.

#include "platform/registry.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vantorin::shell {

struct RegistryPlace {
  platform::RegistryRoot root;
  std::string_view key;
};

// The machine's 32-bit view, the machine's own, then the current user's.
inline constexpr std::array<RegistryPlace, 3> runtime_version_places{{
    {platform::RegistryRoot::local_machine,
     R"(SOFTWARE\WOW6432Node\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5})"},
    {platform::RegistryRoot::local_machine,
     R"(SOFTWARE\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5})"},
    {platform::RegistryRoot::current_user,
     R"(SOFTWARE\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5})"},
}};
inline constexpr std::string_view runtime_version_value = "pv";

struct RuntimeRegistration {
  std::string version;
  const RegistryPlace* place;  // where the version was found
};

// The first usable version text, untrimmed, and its place; a missing key or value, a value that
// is not a string, an empty text and "0.0.0.0" (left behind by a removed runtime) all go on to
// the next place.
std::optional<RuntimeRegistration> webview2_registration();
std::optional<std::string> webview2_version();

}  // namespace vantorin::shell
