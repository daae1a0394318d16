/*
 * Picks install or uninstall. The --uninstall argument wins, then an executable whose stem is
 * "uninstall" in any case, such as Uninstall.exe. Anything else installs.
 */
#include "main/run_mode.hpp"

#include "support/text.hpp"
#include "uninstall/run_arguments.hpp"

namespace vantorin::main {

bool stem_selects_uninstall(const std::filesystem::path& executable) {
  return to_lower(path_to_text(executable.stem())) == "uninstall";
}

RunMode run_mode(std::span<const std::string> arguments,
                 const std::optional<std::filesystem::path>& executable) {
  if (uninstall::has_argument(arguments, uninstall::uninstall_flag)) return RunMode::uninstall;
  if (executable && stem_selects_uninstall(*executable)) return RunMode::uninstall;
  return RunMode::install;
}

}  // namespace vantorin::main
