#pragma once
// Finding and loading the installed WebView2 runtime without Microsoft's loader DLL: the version
// folder from the runtime's client key, its client DLL, and the DLL's creation export.

#include "shell/webview2/webview2_abi.hpp"
#include "support/error.hpp"

#include <filesystem>

namespace vantorin::shell::webview2 {

struct Runtime {
  std::filesystem::path client_dll;
  CreateEnvironmentFunction create_environment = nullptr;  // the DLL stays loaded for good
};

// The client DLL of one version folder (…\EdgeWebView\Application\<version>), loaded.
Result<Runtime> load_runtime(const std::filesystem::path& version_folder);

// The registered runtime: the client key's "location" joined with the registered version, beside
// the version value itself; a key without "location" gives no folder.
Result<std::filesystem::path> registered_version_folder();

}  // namespace vantorin::shell::webview2
