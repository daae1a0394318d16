#include "shell/webview2/runtime_loader.hpp"

#include "platform/os_error.hpp"
#include "platform/registry_text.hpp"
#include "platform/windows/wide.hpp"
#include "shell/webview2_registration.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

namespace vantorin::shell::webview2 {

namespace {

constexpr std::string_view location_value = "location";

std::string text_of(const std::filesystem::path& path) { return platform::narrow(path.native()); }

}  // namespace

Result<std::filesystem::path> registered_version_folder() {
  const auto registration = webview2_registration();
  if (!registration) return fail("o runtime do WebView2 não está registrado", ErrorKind::not_found);
  const auto& place = *registration->place;
  auto key = platform::open_key(place.root, place.key, platform::RegistryAccess::read);
  if (!key) return fail(context("lendo o registro do runtime do WebView2", key.error()));
  auto value = platform::read_value(*key, location_value);
  std::optional<std::string> location;
  if (value && *value) location = platform::registry_value_text(**value);
  if (!location || location->empty()) {
    return fail(fmt::format("o registro do runtime do WebView2 {} não diz onde ele está (\"{}\")",
                            registration->version, location_value),
                ErrorKind::not_found);
  }
  return std::filesystem::path(platform::wide(*location)) /
         std::filesystem::path(platform::wide(registration->version));
}

Result<Runtime> load_runtime(const std::filesystem::path& version_folder) {
  std::error_code ignored;
  if (!std::filesystem::is_directory(version_folder, ignored)) {
    return fail(fmt::format("a pasta do runtime do WebView2 não existe: {}", text_of(version_folder)),
                ErrorKind::not_found);
  }
  Runtime runtime;
  runtime.client_dll = version_folder / client_dll_path;
  if (!std::filesystem::is_regular_file(runtime.client_dll, ignored)) {
    return fail(fmt::format("a biblioteca do runtime do WebView2 não existe: {}",
                            text_of(runtime.client_dll)),
                ErrorKind::not_found);
  }
  // Its own dependencies resolve from its folder. It is never freed: the runtime's objects live
  // as long as the process.
  HMODULE module = LoadLibraryExW(runtime.client_dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) {
    return fail(context(fmt::format("não foi possível carregar {}", text_of(runtime.client_dll)),
                        platform::last_os_error()));
  }
  runtime.create_environment = reinterpret_cast<CreateEnvironmentFunction>(
      reinterpret_cast<void*>(GetProcAddress(module, create_environment_export)));
  if (!runtime.create_environment) {
    FreeLibrary(module);
    return fail(fmt::format("{} não é um runtime do WebView2 utilizável: falta a função {}",
                            text_of(runtime.client_dll), create_environment_export));
  }
  return runtime;
}

}  // namespace vantorin::shell::webview2
