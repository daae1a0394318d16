#include "platform/files.hpp"

#include "platform/os_error.hpp"

namespace vantorin::platform {
Result<void> copy_file_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return fail(os_error(ec));
  return {};
}
}  // namespace vantorin::platform
