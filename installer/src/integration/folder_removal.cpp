#include "integration/folder_removal.hpp"

#include "integration/tree_removal.hpp"
#include "platform/files.hpp"
#include "platform/folder_handle.hpp"

namespace vantorin::integration {

namespace fs = std::filesystem;

std::uint64_t remove_tree_best_effort(const fs::path& folder) {
  const auto kind = platform::file_kind(folder);
  if (kind == platform::FileKind::unreadable) return 0;
  // A link in the folder's place is not entered: it is what stays.
  if (kind != platform::FileKind::directory) return 1;
  auto opened = platform::open_folder(folder);
  // A folder that cannot be opened or listed is passed over, as one whose folder stays.
  if (!opened) return 0;
  const TreeLeft left = empty_folder(*opened, folder);
  return left.files + left.mounts;
}

}  // namespace vantorin::integration
