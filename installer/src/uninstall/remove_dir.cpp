#include "uninstall/remove_dir.hpp"

#include "integration/app_folder.hpp"
#include "integration/folder_paths.hpp"
#include "integration/tree_removal.hpp"
#include "platform/files.hpp"
#include "platform/folder_handle.hpp"
#include "platform/processes.hpp"
#include "runtime/runtime.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>

namespace vantorin::uninstall {

namespace fs = std::filesystem;

namespace {

using platform::EntryName;

bool is_app_file(const EntryName& name) {
  const auto lowered = to_lower(path_to_text(fs::path(name)));
  const auto& app_files = integration::app_files_in_deletion_order();
  return std::ranges::find(app_files, lowered) != app_files.end();
}

bool same_file_name(const EntryName& a, const fs::path& b) {
  return integration::same_folder(integration::folded_case(fs::path(a)), integration::folded_case(b.filename()));
}

Result<void> outcome(const fs::path& folder, const integration::TreeLeft& left) {
  if (left.first_failure) return fail(*left.first_failure);
  if (!left.nothing()) return fail(fmt::format("{} não ficou vazia", path_to_text(folder)));
  return {};
}

// A program file that cannot be deleted because it runs can still take another name: moved into the
// staged copy's folder, it goes with that folder once this process and its starter have ended.
Result<void> delete_app_file(const platform::OpenFolder& folder, const EntryName& name,
                             const InstallFolderRemoval& how) {
  auto deleted = platform::delete_entry(folder, name);
  if (deleted || deleted.error().is_not_found() || !how.held_files_to) return deleted;
  auto aside = platform::open_folder(*how.held_files_to);
  if (!aside) return deleted;
  const auto held_name = fs::path("held-" + path_to_text(fs::path(name))).native();
  if (platform::move_entry(folder, name, *aside, held_name)) return {};
  return deleted;
}

}  // namespace

Result<void> delete_tree(const fs::path& folder) {
  // A link (or anything that is not a folder) in the folder's place is deleted as itself, never
  // entered; a folder is opened once, and everything below is reached relative to that handle.
  if (platform::file_kind(folder) != platform::FileKind::directory) return platform::delete_file(folder);
  auto root = platform::open_folder(folder);
  if (!root) return fail(std::move(root).error());
  if (auto emptied = outcome(folder, integration::empty_folder(*root, folder)); !emptied) return emptied;
  return platform::delete_folder(folder, std::move(*root));
}

Result<void> delete_install_tree(const fs::path& folder, const InstallFolderRemoval& how) {
  if (platform::file_kind(folder) != platform::FileKind::directory) return delete_tree(folder);
  auto root = platform::open_folder(folder);
  if (!root) return fail(std::move(root).error());
  auto names = platform::list_entries(*root);
  if (!names) return fail(std::move(names).error());
  const std::size_t units = platform::full_path(folder).native().size();
  const auto kept = [&](const EntryName& name) { return how.kept && same_file_name(name, *how.kept); };
  // Everything else first, as much of it as can go; the programs stay while anything else does.
  integration::TreeLeft left;
  for (const auto& name : *names) {
    if (!is_app_file(name) && !kept(name)) integration::remove_entry_tree(*root, name, units, left);
  }
  if (auto others = outcome(folder, left); !others) return others;
  // The app's own files last, in their order.
  for (const auto& app_file : integration::app_files_in_deletion_order()) {
    const auto entry = std::ranges::find_if(
        *names, [&](const EntryName& name) { return to_lower(path_to_text(fs::path(name))) == app_file; });
    if (entry == names->end() || kept(*entry)) continue;
    // A folder of that name is no program: deleted as any other entry.
    const auto examined = platform::examine_entry(*root, *entry);
    if (examined && examined->kind == platform::FileKind::directory) {
      integration::remove_entry_tree(*root, *entry, units, left);
      if (auto removed = outcome(folder, left); !removed) return removed;
      continue;
    }
    auto removed = delete_app_file(*root, *entry, how);
    if (!removed && !removed.error().is_not_found()) return removed;
  }
  if (how.kept) return {};
  return platform::delete_folder(folder, std::move(*root));
}

asio::awaitable<Result<void>> remove_dir_with_retries(fs::path folder, std::chrono::milliseconds pause,
                                                      std::uint32_t attempts,
                                                      std::optional<InstallFolderRemoval> how) {
  std::optional<Error> last;
  for (std::uint32_t attempt = 0; attempt < attempts; ++attempt) {
    auto removed = how ? delete_install_tree(folder, *how) : delete_tree(folder);
    if (removed || removed.error().is_not_found()) co_return Result<void>{};
    last = std::move(removed).error();
    co_await runtime::sleep(pause);
  }
  co_return fail(fmt::format("não consegui remover {} ({})", path_to_text(folder),
                             last ? last->chain() : std::string()));
}

}  // namespace vantorin::uninstall
