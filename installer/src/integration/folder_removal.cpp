#include "integration/folder_removal.hpp"

#include "platform/files.hpp"

#include <algorithm>
#include <iterator>
#include <vector>

namespace vantorin::integration {

namespace fs = std::filesystem;

namespace {

struct Entry {
  fs::path path;
  platform::FileKind kind;
};

// Every entry below `root`, walked with a stack of folders (newest first). Folders that cannot be
// listed are passed over; links are entries, never walked into.
std::vector<Entry> walk_tree(const fs::path& root) {
  std::vector<Entry> found;
  std::vector<fs::path> folders{root};
  while (!folders.empty()) {
    const fs::path folder = std::move(folders.back());
    folders.pop_back();
    auto entries = platform::list_folder(folder);
    if (!entries) continue;
    for (auto& path : *entries) {
      const auto kind = platform::file_kind(path);
      if (kind == platform::FileKind::directory) folders.push_back(path);
      found.push_back({std::move(path), kind});
    }
  }
  return found;
}

std::ptrdiff_t component_count(const fs::path& path) { return std::distance(path.begin(), path.end()); }

}  // namespace

std::uint64_t remove_tree_best_effort(const fs::path& folder) {
  std::uint64_t failed = 0;
  // Everything that is not a folder, unreadable entries and links included, is deleted as a file.
  for (const auto& entry : walk_tree(folder)) {
    if (entry.kind != platform::FileKind::directory && !platform::delete_file(entry.path)) ++failed;
  }
  std::vector<fs::path> folders;
  for (auto& entry : walk_tree(folder)) {
    if (entry.kind == platform::FileKind::directory) folders.push_back(std::move(entry.path));
  }
  std::stable_sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
    return component_count(a) > component_count(b);
  });
  // A folder that still holds something simply stays.
  for (const auto& f : folders) (void)platform::remove_empty_folder(f);
  return failed;
}

}  // namespace vantorin::integration
