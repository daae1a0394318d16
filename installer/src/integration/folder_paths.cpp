#include "integration/folder_paths.hpp"

#include "support/text.hpp"

#include <algorithm>

namespace vantorin::integration {

namespace fs = std::filesystem;

std::vector<fs::path> path_parts(const fs::path& path) {
  std::vector<fs::path> parts;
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
  if (outer_parts.empty() || inner_parts.size() <= outer_parts.size()) return false;
  return std::equal(outer_parts.begin(), outer_parts.end(), inner_parts.begin());
}

bool same_folder(const fs::path& a, const fs::path& b) { return path_parts(a) == path_parts(b); }

fs::path folded_case(const fs::path& path) { return text_to_path(to_lower(path_to_text(path))); }

}  // namespace vantorin::integration
