#include "uninstall/remove_dir.hpp"

#include "integration/app_folder.hpp"
#include "integration/folder_paths.hpp"
#include "platform/files.hpp"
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

bool is_app_file(const fs::path& entry) {
  const auto name = to_lower(path_to_text(entry.filename()));
  const auto& app_files = integration::app_files_in_deletion_order();
  return std::ranges::find(app_files, name) != app_files.end();
}

bool same_file_name(const fs::path& a, const fs::path& b) {
  return integration::same_folder(integration::folded_case(a), integration::folded_case(b));
}

// A program file that cannot be deleted because it runs can still take another name: moved into the
// staged copy's folder, it goes with that folder once this process and its starter have ended.
Result<void> delete_app_file(const fs::path& file, const InstallFolderRemoval& how) {
  auto deleted = platform::delete_file(file);
  if (deleted || deleted.error().is_not_found() || !how.held_files_to) return deleted;
  const fs::path aside = *how.held_files_to / ("held-" + path_to_text(file.filename()));
  if (platform::rename_file(file, aside, platform::IfExists::replace)) return {};
  return deleted;
}

}  // namespace

Result<void> delete_tree(const fs::path& folder) {
  if (platform::file_kind(folder) != platform::FileKind::directory) return platform::delete_file(folder);
  auto entries = platform::list_folder(folder);
  if (!entries) return fail(std::move(entries).error());
  for (const auto& entry : *entries) {
    if (auto removed = delete_tree(entry); !removed && !removed.error().is_not_found()) return removed;
  }
  return platform::remove_empty_folder(folder);
}

Result<void> delete_install_tree(const fs::path& folder, const InstallFolderRemoval& how) {
  if (platform::file_kind(folder) != platform::FileKind::directory) return delete_tree(folder);
  auto entries = platform::list_folder(folder);
  if (!entries) return fail(std::move(entries).error());
  const auto kept = [&](const fs::path& entry) { return how.kept && same_file_name(entry, *how.kept); };
  // Everything else first, as much of it as can go; the programs stay while anything else does.
  std::optional<Error> first_failure;
  for (const auto& entry : *entries) {
    if (is_app_file(entry) || kept(entry)) continue;
    if (auto removed = delete_tree(entry); !removed && !removed.error().is_not_found() && !first_failure)
      first_failure = std::move(removed).error();
  }
  if (first_failure) return fail(std::move(*first_failure));
  // The app's own files last, in their order.
  for (const auto& name : integration::app_files_in_deletion_order()) {
    const auto entry = std::ranges::find_if(*entries, [&](const fs::path& e) {
      return to_lower(path_to_text(e.filename())) == name;
    });
    if (entry == entries->end() || kept(*entry)) continue;
    // A folder of that name is no program: deleted as any other entry.
    auto removed = platform::file_kind(*entry) == platform::FileKind::directory ? delete_tree(*entry)
                                                                              : delete_app_file(*entry, how);
    if (!removed && !removed.error().is_not_found()) return removed;
  }
  if (how.kept) return {};
  return platform::remove_empty_folder(folder);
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
