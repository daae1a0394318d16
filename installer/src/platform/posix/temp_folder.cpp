/*
 * Gives TMPDIR when it is set and not empty, otherwise /tmp; it never fails.
 */
#include "platform/temp_folder.hpp"

#include "platform/environment.hpp"
#include "support/text.hpp"

namespace vantorin::platform {

Result<std::filesystem::path> temp_folder() {
  if (auto dir = get_env("TMPDIR"); dir && !dir->empty()) return text_to_path(*dir);
  return std::filesystem::path("/tmp");
}

}  // namespace vantorin::platform
