#include "integration/shortcuts.hpp"

#include "integration/folder_paths.hpp"
#include "integration/known_folder_path.hpp"
#include "integration/uninstall_entry.hpp"
#include "platform/files.hpp"
#include "platform/shell_links.hpp"
#include "support/text.hpp"

#include <fmt/format.h>
#include <optional>
#include <vector>

namespace vantorin::integration {

namespace fs = std::filesystem;

namespace {

// Windows keeps a link's target as given, apart from case and separators.
bool same_target(const fs::path& saved, const fs::path& wanted) {
  return folded_case(saved).make_preferred() == folded_case(wanted).make_preferred();
}

}  // namespace

Result<> create_shortcut(const fs::path& shortcut, const fs::path& target, const fs::path& working_folder) {
  const platform::ShellLink link{
      .target = target,
      .working_folder = working_folder,
      .icon = target,
      .icon_index = 0,
      .description = std::string(shortcut_description),
  };
  if (auto saved = platform::save_shell_link(shortcut, link); !saved) return saved;
  // The shell can save a link whose target it did not keep (under Wine, a path past the classic
  // limit came back empty): what was saved is read back before it counts as made.
  auto loaded = platform::load_shell_link(shortcut);
  if (!loaded) return fail(context(fmt::format("conferindo {}", path_to_text(shortcut)), loaded.error()));
  if (!same_target(loaded->target, target) || !same_target(loaded->working_folder, working_folder)) {
    return fail(fmt::format("o atalho {} foi gravado com o destino \"{}\" em vez de \"{}\"", path_to_text(shortcut),
                            path_to_text(loaded->target), path_to_text(target)));
  }
  return {};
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

namespace {

// Deletes each existing shortcut for which `wanted` holds (given what it reads back, or none when it
// cannot be read as a shortcut).
template <class Wanted>
Result<> delete_shortcuts_where(Wanted wanted) {
  std::optional<Error> first_failure;
  for (const KnownFolder folder : {KnownFolder::programs, KnownFolder::desktop}) {
    auto base = known_folder_path(folder);
    if (!base) continue;
    const fs::path shortcut = *base / shortcut_file_name;
    if (!platform::anything_at(shortcut)) continue;
    auto link = platform::load_shell_link(shortcut);
    if (!wanted(link ? std::optional(std::move(*link)) : std::nullopt)) continue;
    // Read-only shortcuts go too; a failure does not keep the other shortcut from going.
    if (auto deleted = platform::delete_file(shortcut); !deleted && !deleted.error().is_not_found()) {
      if (!first_failure) first_failure = context(fmt::format("removendo {}", path_to_text(shortcut)), deleted.error());
    }
  }
  if (first_failure) return fail(std::move(*first_failure));
  return {};
}

}  // namespace

Result<> delete_shortcuts() {
  return delete_shortcuts_where([](const std::optional<platform::ShellLink>&) { return true; });
}

Result<> delete_shortcuts_to(const fs::path& install_dir) {
  return delete_shortcuts_where([&](const std::optional<platform::ShellLink>& link) {
    return link && is_in_install_folder(link->target, install_dir);
  });
}

}  // namespace vantorin::integration
