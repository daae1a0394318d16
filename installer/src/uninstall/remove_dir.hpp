#pragma once
// Deleting a whole folder: links are deleted as links and never entered, read-only files are
// deleted too; a folder that is already gone counts as removed.

#include "support/error.hpp"

#include <asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace vantorin::uninstall {

// One attempt: stops at the first entry that cannot be deleted.
Result<void> delete_tree(const std::filesystem::path& folder);

// Up to `attempts` attempts with a timer wait of `pause` after each failed one; fails with
// "não consegui remover {} ({})" naming the folder and the last error.
asio::awaitable<Result<void>> remove_dir_with_retries(std::filesystem::path folder,
                                                      std::chrono::milliseconds pause,
                                                      std::uint32_t attempts);

}  // namespace vantorin::uninstall
