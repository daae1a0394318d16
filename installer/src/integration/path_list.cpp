#include "integration/path_list.hpp"

#include "platform/files.hpp"
#include "support/text.hpp"

#include <algorithm>
#include <vector>

namespace vantorin::integration {

namespace {

std::vector<std::string_view> split_entries(std::string_view list) {
  std::vector<std::string_view> entries;
  for (;;) {
    const auto end = list.find(';');
    entries.push_back(list.substr(0, end));
    if (end == std::string_view::npos) return entries;
    list.remove_prefix(end + 1);
  }
}

// Names compare as NTFS compares them: upper-cased by the simple one-to-one mapping.
std::string normalized(std::string_view entry) {
  std::string_view text = trim(entry);
  while (!text.empty() && (text.back() == '\\' || text.back() == '/')) text.remove_suffix(1);
  return to_simple_upper(text);
}

// The path of an entry that names a folder on its own; none for a relative one, or one that refers
// to environment variables (nothing is expanded).
std::optional<std::filesystem::path> complete_path(std::string_view entry) {
  const std::string_view text = trim(entry);
  if (text.find('%') != std::string_view::npos) return std::nullopt;
  auto path = text_to_path(text);
  if (!platform::is_complete_path(path)) return std::nullopt;
  return path;
}

// The folder a complete entry names, as one text: made full as the system makes it (separators
// folded, trailing separators, dots and blanks dropped, short names expanded where the folder
// exists), upper-cased as above.
std::string folder_key(const std::filesystem::path& path) {
  return to_simple_upper(path_to_text(platform::full_path(path)));
}

// The folder an entry is compared with, worked out once for a whole list.
struct Folder {
  std::string text;
  std::optional<std::string> key;
  std::optional<platform::FileIdentity> identity;
};

Folder folder_of(std::string_view folder) {
  Folder wanted{normalized(folder), std::nullopt, std::nullopt};
  if (const auto path = complete_path(folder)) {
    wanted.key = folder_key(*path);
    wanted.identity = platform::file_identity(*path);
  }
  return wanted;
}

// Where both the entry and the folder exist, their identity decides (a link, a short name, another
// drive letter for the same folder; natively, two folders whose names differ only in case are two).
// Otherwise their texts, made full where they are complete, compare without regard to case.
bool entry_matches(std::string_view entry, const Folder& folder) {
  if (trim(entry).empty()) return false;
  const auto path = complete_path(entry);
  if (path && folder.identity) {
    if (const auto identity = platform::file_identity(*path)) return identity == folder.identity;
  }
  if (normalized(entry) == folder.text) return true;
  return path && folder.key && folder_key(*path) == *folder.key;
}

}  // namespace

bool path_entry_matches(std::string_view entry, std::string_view folder) {
  return entry_matches(entry, folder_of(folder));
}

bool keep_path_entry(std::string_view entry, std::string_view folder) {
  return !trim(entry).empty() && !path_entry_matches(entry, folder);
}

std::optional<std::string> path_with_entry(std::string_view current, std::string_view folder) {
  const Folder wanted = folder_of(folder);
  const auto entries = split_entries(current);
  if (std::ranges::any_of(entries, [&](std::string_view e) { return entry_matches(e, wanted); })) return std::nullopt;
  // Separators go first, then white space: a list ending in "; " keeps its last ";".
  std::string_view rest = current;
  while (!rest.empty() && rest.back() == ';') rest.remove_suffix(1);
  rest = trim(rest);
  if (rest.empty()) return std::string(folder);
  std::string list(rest);
  list += ';';
  list += folder;
  return list;
}

// One pass: the entries that are the folder go, blank ones with them; nothing when none was it.
std::optional<std::string> path_without_entry(std::string_view current, std::string_view folder) {
  const Folder unwanted = folder_of(folder);
  std::string list;
  bool matched = false;
  for (const std::string_view entry : split_entries(current)) {
    if (entry_matches(entry, unwanted)) {
      matched = true;
      continue;
    }
    if (trim(entry).empty()) continue;
    if (!list.empty()) list += ';';  // a kept entry is never blank, so the list is empty only before the first
    list += entry;
  }
  return matched ? std::optional<std::string>(list) : std::nullopt;
}

}  // namespace vantorin::integration
