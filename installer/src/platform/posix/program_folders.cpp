/*
 * Program lookup on POSIX: a fixed list of system folders, names used as given, with no suffix
 * added.
 */
#include "platform/program_lookup.hpp"

#include <unistd.h>

namespace vantorin::platform {

std::vector<std::filesystem::path> system_program_folders() {
  return {"/usr/local/sbin", "/usr/local/bin", "/usr/sbin", "/usr/bin", "/sbin", "/bin"};
}

std::filesystem::path system_program_file_name(std::string_view name) {
  return std::filesystem::path(std::string(name));
}

// A program is a regular file the caller may execute.
bool is_program_file(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace vantorin::platform
