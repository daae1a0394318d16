#pragma once
// Deleting a whole folder through folder handles (integration/tree_removal.hpp): links are deleted
// as links and never entered, another mount or volume inside stays, read-only files are deleted
// too; a folder that is already gone counts as removed.

#include "support/error.hpp"

#include <asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace vantorin::uninstall {

// How an installation folder is deleted. The app's own files (vantorin.exe, uninstall.exe and their
// ".new"/".old" leftovers) go after everything else and the two programs last, so that a removal
// that stops part-way leaves a folder that the next removal still takes for an installation.
struct InstallFolderRemoval {
  // A file that stays: the running uninstaller of a removal in place, which is deleted, with the
  // folder, once the process has ended. The folder then stays too.
  std::optional<std::filesystem::path> kept;
  // A staged copy's own folder: an app program that cannot be deleted because it runs (the
  // uninstaller that started this copy and waits for it) is moved there, to go with that folder.
  std::optional<std::filesystem::path> held_files_to;
};

// One attempt: deletes what it can and fails with the first thing that stayed. A link (or a file) in
// the folder's place is deleted as itself.
Result<void> delete_tree(const std::filesystem::path& folder);
Result<void> delete_install_tree(const std::filesystem::path& folder, const InstallFolderRemoval& how);

// Up to `attempts` attempts with a timer wait of `pause` after each failed one; fails with
// "não consegui remover {} ({})" naming the folder and the last error. With `how`, each attempt is
// delete_install_tree.
asio::awaitable<Result<void>> remove_dir_with_retries(std::filesystem::path folder,
                                                      std::chrono::milliseconds pause,
                                                      std::uint32_t attempts,
                                                      std::optional<InstallFolderRemoval> how = std::nullopt);

}  // namespace vantorin::uninstall
