#include "deps/tool_lookup.hpp"

#include <windows.h>

namespace vantorin::deps {

bool is_file(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!ec) return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
  // An application execution alias (winget under WindowsApps) is a reparse point that cannot be
  // followed like a link; the entry itself says it is no folder.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace vantorin::deps
