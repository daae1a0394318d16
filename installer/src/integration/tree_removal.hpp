#pragma once
// Deleting a tree through folder handles: each folder is opened once without following links, its
// entries are examined and deleted relative to it, and a subfolder is entered only when it is, when
// opened, the folder that was examined, on the same mount or volume. A link (or a folder swapped for
// one) is deleted as itself and never entered; another volume mounted inside stays. The walk holds one
// folder's listing per level and no paths, so its memory follows the depth and its time the entries.

#include "platform/folder_handle.hpp"
#include "support/error.hpp"

#include <cstdint>
#include <functional>
#include <optional>

namespace vantorin::integration {

// What a removal left behind, and why the first of it stayed.
struct TreeLeft {
  std::uint64_t files = 0;    // files and links that could not be deleted
  std::uint64_t mounts = 0;   // other mounts or volumes inside (and folders swapped while examined)
  std::uint64_t folders = 0;  // folders that could not be deleted although nothing stayed in them
  std::optional<Error> first_failure;
  [[nodiscard]] bool nothing() const { return files == 0 && mounts == 0 && folders == 0 && !first_failure; }
};

// Called after an entry was examined and before anything is done with it: tests change the tree there.
using AfterExamine = std::function<void(const platform::EntryName& name, platform::FileKind kind)>;

// Deletes the entry `name` of `holder` with everything it holds, adding to `left` what stays.
// `holder_units` is the length of the holder's full path (it decides, on Windows, when a deep folder
// is first moved up into `holder`: see the .cpp).
void remove_entry_tree(const platform::OpenFolder& holder, const platform::EntryName& name,
                       std::size_t holder_units, TreeLeft& left, const AfterExamine& after_examine = {});

// Deletes everything inside the open folder `folder`, opened at `path`; the folder itself stays.
TreeLeft empty_folder(const platform::OpenFolder& folder, const std::filesystem::path& path,
                      const AfterExamine& after_examine = {});

}  // namespace vantorin::integration
