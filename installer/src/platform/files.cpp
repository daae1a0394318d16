/*
 * Builds file operations from the platform primitives: a folder chain made by recursing toward the
 * root, a name freed for a new file, and whole writes made of repeated partial ones.
 */
#include "platform/files.hpp"

#include "support/text.hpp"

#include <fmt/format.h>

namespace vantorin::platform {

Result<void> create_folders(const std::filesystem::path& folder) {
  auto made = make_folder(folder);
  // Success, and every error except not-found (a file of that name, say), is returned as it is.
  if (made || !made.error().is_not_found()) return made;
  // A missing parent: create the chain above first, then this folder.
  const auto parent = folder.parent_path();
  // Recursion ends at a root or at a bare relative name, whose parent is the path itself or empty;
  // the original not-found error is returned.
  if (parent.empty() || parent == folder) return made;
  // For a/b/c with only a present: c fails, a/b is made after its own retry, then c.
  if (auto up = create_folders(parent); !up) return up;
  return make_folder(folder);
}

Result<void> clear_file_name(const std::filesystem::path& path) {
  switch (file_kind(path)) {
    // Nothing readable at the name already counts as cleared.
    case FileKind::unreadable: return {};
    case FileKind::directory: return fail(fmt::format("{} é uma pasta", path_to_text(path)));
    case FileKind::link:
    case FileKind::other: break;
  }
  auto deleted = delete_file(path);
  // An entry gone between the check and the delete is also cleared.
  if (deleted || deleted.error().is_not_found()) return {};
  return deleted;
}

Result<void> write_all(OwnedFile& file, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    auto written = write_some(file, bytes);
    if (!written) return fail(std::move(written).error());
    // A write that takes no bytes would loop forever, so it ends the loop as an error.
    if (*written == 0) return fail("failed to write whole buffer");
    bytes = bytes.subspan(*written);
  }
  return {};
}

Result<void> write_all(OwnedFile& file, std::string_view bytes) {
  return write_all(file, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace vantorin::platform
