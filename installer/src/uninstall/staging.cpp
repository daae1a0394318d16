#include "uninstall/staging.hpp"

#include "platform/files.hpp"
#include "platform/processes.hpp"
#include "platform/replace_file.hpp"
#include "platform/start_detached.hpp"
#include "platform/temp_folder.hpp"
#include "support/text.hpp"
#include "uninstall/run_arguments.hpp"

namespace vantorin::uninstall {

namespace fs = std::filesystem;

fs::path staging_folder(const fs::path& temp_folder, std::uint32_t pid) {
  return temp_folder / text_to_path(std::string(staging_folder_prefix) + std::to_string(pid));
}

std::vector<std::string> staged_arguments(const fs::path& install_folder,
                                          std::span<const std::string> arguments) {
  std::vector<std::string> out{std::string(uninstall_flag), std::string(origin_flag),
                               path_to_text(install_folder)};
  if (has_argument(arguments, silent_flag)) out.emplace_back(silent_flag);
  if (has_argument(arguments, remove_data_flag)) out.emplace_back(remove_data_flag);
  return out;
}

std::optional<int> relaunch_uninstaller(const fs::path& executable, const fs::path& temp_folder, std::uint32_t pid,
                                        std::span<const std::string> arguments) {
  const fs::path install_folder = executable.parent_path();
  if (install_folder.empty()) return std::nullopt;
  // Only an installed uninstaller stages; the staged copy has no vantorin.exe beside it.
  if (!platform::is_file(install_folder / app_file_name)) return std::nullopt;

  const fs::path folder = staging_folder(temp_folder, pid);
  if (!platform::create_folders(folder) || platform::file_kind(folder) != platform::FileKind::directory) {
    return std::nullopt;
  }
  const fs::path copy = folder / staged_file_name;
  // A copy left by an earlier run is replaced. A temporary folder too full for the whole copy
  // leaves no fragment of it to be started.
  fs::path replaced = copy;
  replaced += ".old";
  if (!platform::replace_with_backup(executable, copy, replaced, platform::Transfer::copy)) return std::nullopt;
  (void)platform::delete_file(replaced);

  const auto copy_arguments = staged_arguments(install_folder, arguments);
  if (!has_argument(arguments, silent_flag)) {
    if (!platform::start_detached(copy, copy_arguments)) return std::nullopt;
    return 0;
  }
  auto ended = platform::run_normally(copy, copy_arguments);
  if (!ended) return std::nullopt;
  return static_cast<int>(*ended);
}

std::optional<int> relaunch_uninstaller_from_temp(std::span<const std::string> arguments) {
  const auto executable = platform::current_executable();
  if (!executable) return std::nullopt;
  const auto temp = platform::temp_folder();
  if (!temp) return std::nullopt;
  return relaunch_uninstaller(*executable, *temp, platform::current_process_id(), arguments);
}

}  // namespace vantorin::uninstall
