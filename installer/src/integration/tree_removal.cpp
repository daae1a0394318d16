#include "integration/tree_removal.hpp"

#include "support/text.hpp"

#include <fmt/format.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace vantorin::integration {

namespace fs = std::filesystem;
using platform::EntryName;
using platform::FileKind;
using platform::OpenFolder;

namespace {

// Past this many open folders, a folder's handle is closed while the walk is below it and reopened
// through the subfolder's ".." afterwards (and checked to be the same folder), where the system can:
// a process may keep only so many descriptors open.
constexpr std::size_t open_folder_budget = 128;

// Wine opens every file by its Unix path, which the host limits to 4096 bytes, and resolves that path
// anew at each open, so its time grows with the square of the depth; Windows gives no name past
// 32,767 units back. Where parent folders are not reopened (Windows), a folder whose path would pass
// this many units, or that lies this many levels below the last folder moved up, is first moved up
// into the walk's top folder, under a new name, and entered there.
constexpr std::size_t deepest_path_units =
    platform::parent_folder_reopens ? std::numeric_limits<std::size_t>::max() : 900;
constexpr std::size_t deepest_levels = platform::parent_folder_reopens ? std::numeric_limits<std::size_t>::max() : 32;

// The walk's top folder, which the caller holds.
constexpr std::size_t top = std::numeric_limits<std::size_t>::max();

struct Level {
  std::optional<OpenFolder> folder;  // empty while deeper levels are worked on (see the budget)
  platform::FileIdentity identity;
  std::vector<EntryName> names;
  std::size_t next = 0;
  EntryName name;            // its name in its holder
  std::size_t holder = top;  // the level whose folder holds it
  std::size_t units = 0;     // length of its full path
  std::size_t below_top = 0; // levels between it and the top folder
  bool something_stayed = false;
};

struct Walk {
  const OpenFolder& top_folder;
  std::size_t top_units;
  TreeLeft& left;
  const AfterExamine& after_examine;
  std::vector<Level> levels;
  std::uint64_t moved_up = 0;

  const OpenFolder& folder_at(std::size_t level) const {
    return level == top ? top_folder : *levels[level].folder;
  }
  std::size_t units_at(std::size_t level) const { return level == top ? top_units : levels[level].units; }
  std::size_t below_top_at(std::size_t level) const { return level == top ? 0 : levels[level].below_top; }
  void stayed_in(std::size_t level) {
    if (level != top) levels[level].something_stayed = true;
  }
  void note(std::uint64_t TreeLeft::*counter, std::size_t level, Error why) {
    ++(left.*counter);
    stayed_in(level);
    if (!left.first_failure) left.first_failure = std::move(why);
  }

  // A name for a folder moved up into the top folder that nothing there has yet (a move replaces).
  std::optional<EntryName> fresh_top_name() {
    for (int tries = 0; tries < 1000; ++tries) {
      const auto text = fmt::format("~vantorin-{}", ++moved_up);
      EntryName name(text.begin(), text.end());
      const auto there = platform::examine_entry(top_folder, name);
      if (!there && there.error().is_not_found()) return name;
    }
    return std::nullopt;
  }

  void delete_as_itself(std::size_t level, const EntryName& name) {
    auto deleted = platform::delete_entry(folder_at(level), name);
    if (!deleted && !deleted.error().is_not_found())
      note(&TreeLeft::files, level, context(path_to_text(fs::path(name)), std::move(deleted).error()));
  }

  // One entry of the folder of `level`: deleted, left, or entered as a new level.
  void take(std::size_t level, EntryName name) {
    const OpenFolder& folder = folder_at(level);
    auto examined = platform::examine_entry(folder, name);
    if (!examined) {
      if (!examined.error().is_not_found())
        note(&TreeLeft::files, level, context(path_to_text(fs::path(name)), std::move(examined).error()));
      return;
    }
    if (after_examine) after_examine(name, examined->kind);
    if (examined->kind != FileKind::directory) return delete_as_itself(level, name);
    const std::string shown = path_to_text(fs::path(name));
    if (examined->mount != folder.mount)
      return note(&TreeLeft::mounts, level, make_error(fmt::format("{} é outro volume montado na pasta; fica", shown)));
    std::size_t holder = level;
    std::size_t units = units_at(level) + 1 + name.size();
    std::size_t below_top = below_top_at(level) + 1;
    if (units > deepest_path_units || below_top > deepest_levels) {
      auto up = fresh_top_name();
      if (!up) return note(&TreeLeft::folders, level, make_error(fmt::format("{}: nenhum nome livre na pasta", shown)));
      if (auto moved = platform::move_entry(folder, name, top_folder, *up); !moved)
        return note(&TreeLeft::files, level, context(shown, std::move(moved).error()));
      name = std::move(*up);
      holder = top;
      units = top_units + 1 + name.size();
      below_top = 1;
    }
    auto sub = platform::open_subfolder(folder_at(holder), name);
    // No folder there any more: a link put in its place is deleted as itself.
    if (!sub) return delete_as_itself(holder, name);
    if (sub->identity != examined->identity || sub->mount != folder.mount)
      return note(&TreeLeft::mounts, holder, make_error(fmt::format("{} mudou enquanto era examinada; fica", shown)));
    auto names = platform::list_entries(*sub);
    if (!names) return note(&TreeLeft::folders, holder, context(shown, std::move(names).error()));
    if (platform::parent_folder_reopens && levels.size() >= open_folder_budget && holder == levels.size() - 1)
      levels.back().folder.reset();
    Level entered;
    entered.identity = sub->identity;
    entered.folder.emplace(std::move(*sub));
    entered.names = std::move(*names);
    entered.name = std::move(name);
    entered.holder = holder;
    entered.units = units;
    entered.below_top = below_top;
    levels.push_back(std::move(entered));
  }

  // The folder of `level`, closed while the walk was below it, opened again through the ".." of the
  // subfolder that was entered, when that is still the same folder. (Not inlined: GCC 12 then takes
  // the closed descriptor for a freed pointer, a false -Wfree-nonheap-object.)
  [[gnu::noinline]] bool reopen(std::size_t level, const OpenFolder& entered) {
    auto reopened = platform::open_parent_folder(entered);
    if (!reopened || reopened->identity != levels[level].identity) return false;
    levels[level].folder.emplace(std::move(*reopened));
    return true;
  }

  // The deepest level has no entries left: its folder goes unless something stayed in it. False
  // when the walk cannot go on (its holder cannot be found again).
  bool finish_deepest() {
    Level done = std::move(levels.back());
    levels.pop_back();
    const std::size_t holder = done.holder;
    if (holder != top && !levels[holder].folder && !reopen(holder, *done.folder)) {
      note(&TreeLeft::folders, holder,
           make_error(fmt::format("{} mudou de lugar durante a remoção; o resto fica", path_to_text(fs::path(done.name)))));
      return false;
    }
    if (done.something_stayed) {
      stayed_in(holder);
      return true;
    }
    auto deleted = platform::delete_opened_folder(folder_at(holder), done.name, std::move(*done.folder));
    if (!deleted && !deleted.error().is_not_found())
      note(&TreeLeft::folders, holder, context(path_to_text(fs::path(done.name)), std::move(deleted).error()));
    return true;
  }

  void run(EntryName first) {
    take(top, std::move(first));
    while (!levels.empty()) {
      Level& deepest = levels.back();
      if (deepest.next < deepest.names.size()) {
        take(levels.size() - 1, std::move(deepest.names[deepest.next++]));
      } else if (!finish_deepest()) {
        levels.clear();
      }
    }
  }
};

}  // namespace

void remove_entry_tree(const OpenFolder& holder, const EntryName& name, std::size_t holder_units, TreeLeft& left,
                       const AfterExamine& after_examine) {
  Walk walk{holder, holder_units, left, after_examine, {}, 0};
  walk.run(name);
}

TreeLeft empty_folder(const OpenFolder& folder, const fs::path& path, const AfterExamine& after_examine) {
  TreeLeft left;
  auto names = platform::list_entries(folder);
  if (!names) {
    left.first_failure = std::move(names).error();
    return left;
  }
  const std::size_t units = platform::full_path(path).native().size();
  for (auto& name : *names) remove_entry_tree(folder, name, units, left, after_examine);
  return left;
}

}  // namespace vantorin::integration
