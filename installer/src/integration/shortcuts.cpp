#include "integration/shortcuts.hpp"

#include "integration/known_folder_path.hpp"
#include "platform/files.hpp"
#include "platform/shell_links.hpp"
#include "support/text.hpp"

#include <fmt/format.h>
#include <vector>

namespace vantorin::integration {

namespace fs = std::filesystem;

Result<> create_shortcut(const fs::path& shortcut, const fs::path& target, const fs::path& working_folder) {
  const platform::ShellLink link{
      .target = target,
      .working_folder = working_folder,
      .icon = target,
      .icon_index = 0,
      .description = std::string(shortcut_description),
  };
  return platform::save_shell_link(shortcut, link);
}

Result<> create_shortcuts(const fs::path& executable, bool desktop_shortcut) {
  const fs::path working_folder = executable.has_parent_path() ? executable.parent_path() : fs::path(".");
  std::vector<KnownFolder> folders{KnownFolder::programs};
  if (desktop_shortcut) folders.push_back(KnownFolder::desktop);
  for (const KnownFolder folder : folders) {
    auto base = known_folder_path(folder);
    if (!base) return std::unexpected(base.error());
    if (auto made = create_shortcut(*base / shortcut_file_name, executable, working_folder); !made) {
      return made;
    }
  }
  return {};
}

Result<> delete_shortcuts() {
  for (const KnownFolder folder : {KnownFolder::programs, KnownFolder::desktop}) {
    auto base = known_folder_path(folder);
    if (!base) continue;
    const fs::path shortcut = *base / shortcut_file_name;
    if (!platform::anything_at(shortcut)) continue;
    if (auto deleted = platform::delete_file(shortcut); !deleted) {
      return fail(context(fmt::format("removendo {}", path_to_text(shortcut)), std::move(deleted).error()));
    }
  }
  return {};
}

}  // namespace vantorin::integration
