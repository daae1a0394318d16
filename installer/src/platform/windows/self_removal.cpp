/*
 * Hands the removal of the running executable and its folder to a hidden cmd process, which runs
 * the script built by self_removal_script. Before that, any path containing "%" is refused,
 * because cmd would expand it as a variable.
 */
#include "platform/self_removal.hpp"

#include "platform/os_error.hpp"
#include "platform/process_start.hpp"
#include "platform/program_lookup.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

namespace vantorin::platform {

namespace fs = std::filesystem;

namespace {
constexpr int program_not_found = 2;  // ERROR_FILE_NOT_FOUND
}  // namespace

Result<void> start_self_removal(const fs::path& executable, const fs::path& folder) {
  const std::string executable_text = path_to_text(executable);
  const std::string folder_text = path_to_text(folder);
  // Both paths are checked before anything starts, so a "%" in either one stops the removal.
  for (const auto& path : {executable_text, folder_text}) {
    if (path.find('%') != std::string::npos) {
      return fail(make_error(fmt::format("o caminho {} contém \"%\", que o cmd expandiria", path)));
    }
  }
  const auto cmd = find_system_program("cmd");
  if (!cmd) return fail(os_error(program_not_found));
  // Raw: the script's own quotes and "&" must reach cmd unchanged.
  return start_hidden_raw(*cmd, "/c " + self_removal_script(executable_text, folder_text));
}

}  // namespace vantorin::platform
