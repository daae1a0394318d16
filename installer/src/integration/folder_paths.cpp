/*
 * Compares paths as lists of lexically normalised parts, so trailing separators and dot segments
 * do not change the result. It also compares two paths by full path and by on-disk file identity.
 */
#include "integration/folder_paths.hpp"

#include "platform/files.hpp"
#include "support/text.hpp"

#include <algorithm>

namespace vantorin::integration {

namespace fs = std::filesystem;

std::vector<fs::path> path_parts(const fs::path& path) {
  std::vector<fs::path> parts;
  // A trailing separator leaves an empty last part after normalising; dropping empty parts makes
  // "/a/b/" and "/a/b" give the same list.
  for (const auto& part : path.lexically_normal()) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

fs::path normal_folder(const fs::path& path) {
  fs::path folder;
  for (const auto& part : path_parts(path)) folder /= part;
  return folder;
}

bool lies_inside(const fs::path& inner, const fs::path& outer) {
  const auto inner_parts = path_parts(inner);
  const auto outer_parts = path_parts(outer);
  // An empty outer path holds nothing, and inner needs at least one more part: /a/b lies inside
  // /a, but /a does not lie inside /a.
  if (outer_parts.empty() || inner_parts.size() <= outer_parts.size()) return false;
  return std::equal(outer_parts.begin(), outer_parts.end(), inner_parts.begin());
}

bool same_folder(const fs::path& a, const fs::path& b) { return path_parts(a) == path_parts(b); }

bool opens_same_folder(const fs::path& a, const fs::path& b) {
  const fs::path full_a = platform::full_path(a);
  const fs::path full_b = platform::full_path(b);
  // The case-folded text comparison comes first; file identity is read only when the two texts
  // differ.
  if (same_folder(folded_case(full_a), folded_case(full_b))) return true;
  const auto identity = platform::file_identity(full_a);
  // The first identity must be readable, so two paths that both fail to read never count as the
  // same folder.
  return identity && identity == platform::file_identity(full_b);
}

fs::path folded_case(const fs::path& path) { return text_to_path(to_lower(path_to_text(path))); }

}  // namespace vantorin::integration
