#pragma once
// Comparing folders by their whole names, as the setup program does before it deletes or ends
// anything that lies in a folder.

#include <filesystem>
#include <vector>

namespace vantorin::integration {

// The names of a path after lexical normalisation, without the empty name a trailing separator
// leaves ("C:\a\..\b\" gives "C:", "\", "b").
std::vector<std::filesystem::path> path_parts(const std::filesystem::path& path);

// The path lexically normalised, without a trailing separator.
std::filesystem::path normal_folder(const std::filesystem::path& path);

// Whether `inner` lies below `outer`, compared name by name: a whole name must match, not a prefix
// of one ("C:\Apps\X2" does not lie below "C:\Apps\X"). An empty `outer` holds nothing.
bool lies_inside(const std::filesystem::path& inner, const std::filesystem::path& outer);

// Whether the two name the same folder, compared name by name.
bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b);

// Whether the two open the same folder: their full paths (platform::full_path) name it alike without
// regard to case, or both exist and have one identity.
bool opens_same_folder(const std::filesystem::path& a, const std::filesystem::path& b);

// The path lower-cased (full Unicode lower-casing), for comparisons that ignore case as Windows does.
std::filesystem::path folded_case(const std::filesystem::path& path);

}  // namespace vantorin::integration
