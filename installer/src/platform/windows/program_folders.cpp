/*
 * Gives the system folder and then the Windows folder to search for system programs, along with
 * the file-name and program-file rules used there.
 */
#include "platform/program_lookup.hpp"

#include "platform/windows/wide.hpp"

#include <windows.h>

namespace vantorin::platform {
namespace {

template <class Getter>
std::optional<std::filesystem::path> folder_from(Getter getter) {
  wchar_t buffer[MAX_PATH + 1];
  const UINT length = getter(buffer, MAX_PATH + 1);
  // Zero means failure. A length above MAX_PATH is the size a longer path would need, so that
  // folder is skipped.
  if (length == 0 || length > MAX_PATH) return std::nullopt;
  return std::filesystem::path(std::wstring(buffer, length));
}

}  // namespace

std::vector<std::filesystem::path> system_program_folders() {
  std::vector<std::filesystem::path> folders;
  if (auto system = folder_from(GetSystemDirectoryW)) folders.push_back(*system);
  if (auto windows = folder_from(GetWindowsDirectoryW)) folders.push_back(*windows);
  return folders;
}

std::filesystem::path system_program_file_name(std::string_view name) {
  std::filesystem::path file(wide(name));
  // Example: "taskkill" becomes taskkill.exe, while "x.com" keeps its extension.
  if (!file.has_extension()) file += L".exe";
  return file;
}

bool is_program_file(const std::filesystem::path& path) {
  std::error_code ec;
  // Any error counts as not a program; the error_code overload reports it instead of throwing.
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace vantorin::platform
