// The ";"-separated folder list rules: a list and a folder from the fuzz bytes (split at the
// first NUL).

#include "fuzz_check.hpp"
#include "integration/path_list.hpp"
#include "support/text.hpp"

#include <cstddef>
#include <cstdint>
#include <ranges>
#include <string>
#include <vector>

using vantorin::fuzz::check;
namespace integration = vantorin::integration;

namespace {

// The entries between the ";"s, empty ones included.
std::vector<std::string_view> entries_of(std::string_view list) {
  std::vector<std::string_view> entries;
  for (const auto part : list | std::views::split(';')) entries.emplace_back(part.begin(), part.end());
  return entries;
}

bool holds(std::string_view list, std::string_view folder) {
  for (const auto entry : entries_of(list)) {
    if (integration::path_entry_matches(entry, folder)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto nul = input.find('\0');
  const std::string_view list = input.substr(0, nul);
  const std::string_view folder =
      nul == std::string_view::npos ? std::string_view{} : input.substr(nul + 1);

  for (const auto entry : entries_of(list)) {
    const bool matches = integration::path_entry_matches(entry, folder);
    check(matches == integration::path_entry_matches(entry, folder), "matching is deterministic");
    check(integration::keep_path_entry(entry, folder) ==
              (!vantorin::trim(entry).empty() && !matches),
          "a removal keeps exactly the non-blank entries that do not match");
  }

  const auto added = integration::path_with_entry(list, folder);
  const auto removed = integration::path_without_entry(list, folder);
  check(added.has_value() == !holds(list, folder), "adding changes a list without the folder");
  check(removed.has_value() == holds(list, folder), "removing changes a list with the folder");

  // The folders the program adds: not blank, and one entry of their own.
  std::string_view bare = vantorin::trim(folder);
  while (!bare.empty() && (bare.back() == '\\' || bare.back() == '/')) bare.remove_suffix(1);
  if (bare.empty() || folder.find(';') != std::string_view::npos) return 0;

  if (added) {
    check(holds(*added, folder), "the added list holds the folder");
    check(added->ends_with(folder), "the folder is appended last");
    const auto again = integration::path_without_entry(*added, folder);
    check(again.has_value() && !holds(*again, folder), "an added folder can be removed again");
  }
  if (removed) {
    check(!holds(*removed, folder), "the removed list no longer holds the folder");
    // Every other non-blank entry stays, in its order, byte for byte.
    std::string kept;
    for (const auto entry : entries_of(list)) {
      if (!integration::keep_path_entry(entry, folder)) continue;
      if (!kept.empty()) kept += ';';  // kept entries are never empty
      kept += entry;
    }
    check(*removed == kept, "the other entries are kept in order");
  }
  return 0;
}
