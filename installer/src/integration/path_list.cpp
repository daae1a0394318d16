#include "integration/path_list.hpp"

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

std::string normalized(std::string_view entry) {
  std::string_view text = trim(entry);
  while (!text.empty() && (text.back() == '\\' || text.back() == '/')) text.remove_suffix(1);
  return to_lower(text);
}

bool any_entry_matches(std::string_view list, std::string_view folder) {
  const auto entries = split_entries(list);
  return std::ranges::any_of(entries, [&](std::string_view e) { return path_entry_matches(e, folder); });
}

}  // namespace

bool path_entry_matches(std::string_view entry, std::string_view folder) {
  if (trim(entry).empty()) return false;
  return normalized(entry) == normalized(folder);
}

bool keep_path_entry(std::string_view entry, std::string_view folder) {
  return !trim(entry).empty() && !path_entry_matches(entry, folder);
}

std::optional<std::string> path_with_entry(std::string_view current, std::string_view folder) {
  if (any_entry_matches(current, folder)) return std::nullopt;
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

std::optional<std::string> path_without_entry(std::string_view current, std::string_view folder) {
  if (!any_entry_matches(current, folder)) return std::nullopt;
  std::string list;
  bool first = true;
  for (const std::string_view entry : split_entries(current)) {
    if (!keep_path_entry(entry, folder)) continue;
    if (!first) list += ';';
    list += entry;
    first = false;
  }
  return list;
}

}  // namespace vantorin::integration
