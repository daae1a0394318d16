#include "platform/files.hpp"

#include "platform/os_error.hpp"

#include <windows.h>

namespace vantorin::platform {
Result<void> copy_file_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (!CopyFileW(extended_length_path(from).c_str(), extended_length_path(to).c_str(), FALSE))
    return fail(last_os_error());
  return {};
}
}  // namespace vantorin::platform
