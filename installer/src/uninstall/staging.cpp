#include "uninstall/staging.hpp"

#include "platform/files.hpp"
#include "platform/processes.hpp"
#include "platform/start_detached.hpp"
#include "platform/temp_folder.hpp"
#include "support/text.hpp"
#include "uninstall/run_arguments.hpp"

#include <fmt/format.h>

#include <random>

namespace vantorin::uninstall {

namespace fs = std::filesystem;

fs::path staging_folder(const fs::path& temp_folder, std::uint32_t pid) {
  return temp_folder / text_to_path(std::string(staging_folder_prefix) + std::to_string(pid));
}

Result<fs::path> create_staging_folder(const fs::path& temp_folder, std::uint32_t pid) {
  constexpr int attempts = 16;
  if (auto parent = platform::create_folders(temp_folder); !parent) return fail(std::move(parent).error());
  std::random_device random;
  fs::path folder = staging_folder(temp_folder, pid);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    auto made = platform::create_new_folder(folder);
    if (!made) return fail(std::move(made).error());
    if (*made) return folder;
    // Taken (a process id repeats, and anyone can make a name in the temporary folder): more digits,
    // which no earlier entry can have been made for.
    folder = fs::path(folder.native() + text_to_path(std::to_string(random() % 1000000)).native());
  }
  return fail(fmt::format("nenhum nome livre para a pasta temporária em {}", path_to_text(temp_folder)));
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
  // Only an installed uninstaller stages; the staged copy has no vantorin.exe beside it, and a link
  // of that name makes no folder an installation.
  if (!integration::holds_app_executable(install_folder)) return std::nullopt;

  // Always a folder of its own: whatever already has the name (a link, someone's files) is left
  // alone, never entered, replaced or deleted.
  const auto created = create_staging_folder(temp_folder, pid);
  if (!created) return std::nullopt;
  const fs::path& folder = *created;
  const fs::path copy = folder / staged_file_name;
  // The copy takes its name only once it is whole: a temporary folder too full for the whole copy
  // leaves no fragment of it to be started. A staging that goes no further leaves nothing behind:
  // the folder made above goes, with the copy when there is one.
  const auto abandon = [&] {
    (void)platform::delete_file(copy);
    (void)platform::remove_empty_folder(folder);
    return std::nullopt;
  };
  if (!platform::copy_file_replacing(executable, copy)) return abandon();

  const auto copy_arguments = staged_arguments(install_folder, arguments);
  if (!has_argument(arguments, silent_flag)) {
    if (!platform::start_detached(copy, copy_arguments)) return abandon();
    return 0;
  }
  auto ended = platform::run_normally(copy, copy_arguments);
  if (!ended) return abandon();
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
