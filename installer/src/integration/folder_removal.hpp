#pragma once
// Best-effort removal of a folder's contents, for folders in which some files stay locked.

#include <cstdint>
#include <filesystem>

namespace vantorin::integration {

// Deletes every file it can under `folder`, then every subfolder that has become empty, deepest
// first, and answers how many entries resisted. The folder itself stays. The tree is walked by
// handle (see tree_removal.hpp): a link inside it (a symbolic link or junction) is removed as a link
// and nothing it points to is touched; another volume mounted inside stays and counts as one entry.
// A folder that is itself a link is not entered and counts as one entry left.
std::uint64_t remove_tree_best_effort(const std::filesystem::path& folder);

}  // namespace vantorin::integration
