/*
 * Picks the folder a removal works on, in order: the value of an explicit --origin, then the
 * location the uninstall entry records, then the executable's own folder when it holds app files.
 */
#include "main/uninstall_target.hpp"

#include "integration/app_folder.hpp"
#include "integration/uninstall_entry.hpp"
#include "platform/processes.hpp"
#include "support/text.hpp"
#include "uninstall/run_arguments.hpp"
#include "uninstall/staging.hpp"

#include <algorithm>

namespace vantorin::main {

namespace fs = std::filesystem;

bool has_remove_data_flag(std::span<const std::string> arguments) {
  return uninstall::has_argument(arguments, uninstall::remove_data_flag);
}

std::optional<fs::path> resolve_uninstall_target(std::span<const std::string> arguments,
                                                 const std::optional<fs::path>& executable) {
  const auto origin = std::ranges::find(arguments, uninstall::origin_flag);
  // The value after the first "--origin" is taken as given, even when empty; a trailing "--origin"
  // has no value and falls through.
  if (origin != arguments.end() && origin + 1 != arguments.end()) return text_to_path(*(origin + 1));
  if (auto recorded = integration::recorded_install_location()) return recorded;
  if (executable) {
    const fs::path folder = executable->parent_path();
    // A bare file name has an empty parent, which is never checked.
    if (!folder.empty() && integration::holds_app_files(folder)) return folder;
  }
  return std::nullopt;
}

std::optional<fs::path> resolve_uninstall_target(std::span<const std::string> arguments) {
  auto executable = platform::current_executable();
  return resolve_uninstall_target(arguments, executable ? std::optional(*executable) : std::nullopt);
}

}  // namespace vantorin::main
