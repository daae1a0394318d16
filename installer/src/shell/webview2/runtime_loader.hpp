#pragma once
// Finding and loading the installed WebView2 runtime without Microsoft's loader DLL: the version
// folder where the runtime's own loader looks for it, its client DLL, and the DLL's creation export.

#include "platform/registry.hpp"
#include "shell/webview2/webview2_abi.hpp"
#include "shell/webview2_registration.hpp"
#include "support/error.hpp"

#include <array>
#include <filesystem>
#include <string_view>

namespace vantorin::shell::webview2 {

struct Runtime {
  std::filesystem::path client_dll;
  CreateEnvironmentFunction create_environment = nullptr;  // the DLL stays loaded for good
};

// Where the runtime's updater names the version folder itself, in the REG_SZ "EBWebView": the
// machine's 32-bit view first, then the current user's.
inline constexpr std::array<RegistryPlace, 2> runtime_folder_places{{
    {platform::RegistryRoot::local_machine,
     R"(SOFTWARE\WOW6432Node\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5})"},
    {platform::RegistryRoot::current_user,
     R"(SOFTWARE\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5})"},
}};
inline constexpr std::string_view runtime_folder_value = "EBWebView";
// The oldest runtime whose interfaces are those declared here (the first stable one).
inline constexpr std::string_view oldest_runtime_version = "86.0.616.0";

// The client DLL of one version folder (…\EdgeWebView\Application\<version>), loaded.
Result<Runtime> load_runtime(const std::filesystem::path& version_folder);

// The registered runtime's version folder, found as the runtime's loader finds it: each place of
// `runtime_folder_places`, then the client key's "location" joined with its registered version.
// The first folder that names a version at least `oldest_runtime_version` and holds the client
// DLL is the answer; when none does, the error says what is wrong with the first one found.
Result<std::filesystem::path> registered_version_folder();

}  // namespace vantorin::shell::webview2
