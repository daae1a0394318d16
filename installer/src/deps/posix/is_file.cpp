/*
 * True only when the path's status reads without error, exists and is not a directory.
 */
#include "deps/tool_lookup.hpp"

namespace vantorin::deps {

bool is_file(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

}  // namespace vantorin::deps
