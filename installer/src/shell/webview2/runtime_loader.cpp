/*
 * Finds the installed WebView2 runtime's version folder from registry values and loads its client
 * DLL directly. registered_version_folder gathers candidate folders in a fixed order: the
 * client-state values first, then the registration's location joined with its version. It answers
 * the first folder that unusable accepts. unusable checks, in turn, that the folder's name parses
 * as a version, that the version is not below oldest_runtime_version, and that the folder and its
 * client DLL exist. load_runtime checks the files again, loads the DLL and resolves its
 * environment-creation export.
 */
#include "shell/webview2/runtime_loader.hpp"

#include "platform/os_error.hpp"
#include "platform/registry_text.hpp"
#include "platform/windows/wide.hpp"
#include "shell/webview2_registration.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <vector>

namespace vantorin::shell::webview2 {

namespace {

constexpr std::string_view location_value = "location";

std::string text_of(const std::filesystem::path& path) { return platform::narrow(path.native()); }

// A text value that names something; an empty one names nothing.
std::optional<std::string> string_value(const RegistryPlace& place, std::string_view name) {
  auto text = platform::read_registry_text(place.root, place.key, name);
  // A value that is absent and one that is present but empty are treated alike, so an empty value
  // adds no candidate folder.
  if (!text || text->empty()) return std::nullopt;
  return text;
}

// "a.b.c.d" as its numbers (fewer parts count as zeros), or nothing when it is no version.
std::optional<std::vector<unsigned long>> version_numbers(std::string_view text) {
  std::vector<unsigned long> numbers;
  while (true) {
    unsigned long number = 0;
    // For an unsigned type, from_chars accepts only digits, so a sign, a letter or an empty
    // remainder leaves end at the start and fails, and a part too big for unsigned long fails with
    // result_out_of_range; "1..2" fails at the second dot and "1.2." at the empty text after the
    // last dot.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    numbers.push_back(number);
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (text.empty()) break;
    // A fifth part is refused when a dot follows the fourth number, so "1.2.3.4.5" gives nothing.
    if (text.front() != '.' || numbers.size() == 4) return std::nullopt;
    text.remove_prefix(1);
  }
  // Padding makes every result four long so vectors compare part by part; "86" becomes 86.0.0.0.
  numbers.resize(4, 0);
  return numbers;
}

// The version folder or its client DLL missing.
std::optional<Error> missing_files(const std::filesystem::path& version_folder) {
  // The error_code overloads never throw; a folder that cannot be queried counts as missing.
  std::error_code ignored;
  if (!std::filesystem::is_directory(version_folder, ignored)) {
    return make_error(fmt::format("a pasta do runtime do WebView2 não existe: {}", text_of(version_folder)),
                      ErrorKind::not_found);
  }
  const std::filesystem::path dll = version_folder / client_dll_path;
  if (!std::filesystem::is_regular_file(dll, ignored)) {
    return make_error(fmt::format("a biblioteca do runtime do WebView2 não existe: {}", text_of(dll)),
                      ErrorKind::not_found);
  }
  return std::nullopt;
}

// Why the runtime's loader would not use this version folder, or nothing when it would.
std::optional<Error> unusable(const std::filesystem::path& version_folder) {
  const std::string version = text_of(version_folder.filename());
  const auto numbers = version_numbers(version);
  if (!numbers) {
    return make_error(fmt::format("a pasta do runtime do WebView2 não tem o nome de uma versão: {}",
                                  text_of(version_folder)));
  }
  if (*numbers < *version_numbers(oldest_runtime_version)) {
    return make_error(fmt::format("o runtime do WebView2 {} é antigo demais: é preciso a versão {} ou mais nova",
                                  version, oldest_runtime_version));
  }
  // The name and the floor are checked before the disk, so a folder such as "Application" is
  // reported as naming no version even when it does not exist.
  return missing_files(version_folder);
}

// The folders the registry names, in the order the runtime's loader tries them.
std::vector<std::filesystem::path> registered_folders(const std::optional<RuntimeRegistration>& registration) {
  std::vector<std::filesystem::path> folders;
  for (const auto& place : runtime_folder_places) {
    if (auto folder = string_value(place, runtime_folder_value)) folders.emplace_back(platform::wide(*folder));
  }
  if (registration) {
    // The location alone is not the version folder; the registered version names the subfolder
    // below it.
    if (auto location = string_value(*registration->place, location_value)) {
      folders.push_back(std::filesystem::path(platform::wide(*location)) /
                        std::filesystem::path(platform::wide(registration->version)));
    }
  }
  return folders;
}

}  // namespace

Result<std::filesystem::path> registered_version_folder() {
  const auto registration = webview2_registration();
  const auto folders = registered_folders(registration);
  if (folders.empty()) {
    return fail(registration
                    ? "o registro do runtime do WebView2 não diz onde ele está"
                    : "o runtime do WebView2 não está registrado",
                ErrorKind::not_found);
  }
  // Only the first folder's reason is kept: if the first candidate is too old and the second lacks
  // its DLL, the error speaks of the age.
  std::optional<Error> first_reason;
  for (const auto& folder : folders) {
    auto reason = unusable(folder);
    if (!reason) return folder;
    if (!first_reason) first_reason = std::move(reason);
  }
  return fail(std::move(*first_reason));
}

Result<Runtime> load_runtime(const std::filesystem::path& version_folder) {
  if (auto missing = missing_files(version_folder)) return fail(std::move(*missing));
  Runtime runtime;
  runtime.client_dll = version_folder / client_dll_path;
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
    // The export is missing, so no Runtime will hold this module, and it is released before
    // failing.
    FreeLibrary(module);
    return fail(fmt::format("{} não é um runtime do WebView2 utilizável: falta a função {}",
                            text_of(runtime.client_dll), create_environment_export));
  }
  return runtime;
}

}  // namespace vantorin::shell::webview2
