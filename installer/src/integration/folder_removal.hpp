#pragma once
// Best-effort removal of a folder's contents, for folders in which some files stay locked.

#include <cstdint>
#include <filesystem>

namespace vantorin::integration {

// Deletes every file it can under `folder`, then every subfolder that has become empty, deepest
// first, and answers how many files resisted. The folder itself stays. A link inside the tree (a
// symbolic link or junction) is removed as a link; nothing it points to is touched.
std::uint64_t remove_tree_best_effort(const std::filesystem::path& folder);

}  // namespace vantorin::integration
