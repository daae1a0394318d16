/*
 * Finds a program by name the way Windows resolves commands. Each folder in a list, in order, is
 * searched for the bare name and then the name plus each extension. The extensions come from
 * `PATHEXT` (or a default list), with ".cmd", ".ps1" and ".exe" always added. Folders come from
 * the process `PATH` or the registry's path. winget and claude also have fallback places when the
 * search finds nothing.
 */
#include "deps/tool_lookup.hpp"

#include "integration/registry_path.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/program_lookup.hpp"
#include "support/text.hpp"

#include <algorithm>
#include <array>

namespace vantorin::deps {
namespace {

// PATHEXT's value only when it is valid UTF-8 (the Windows build's environment text always is).
std::optional<std::string> read_pathext() {
  auto value = platform::get_env("PATHEXT");
  // `PATHEXT` text that is not valid UTF-8 counts as unset, so the default list is used.
  if (value && sanitize_utf8(*value) != *value) return std::nullopt;
  return value;
}

}  // namespace

// Splits on ';', trims, lowercases and drops empty pieces, then appends any missing always-present
// extension. For example, " .EXE;.BAT;;" gives ".exe", ".bat", ".cmd", ".ps1". An empty value
// gives only the three always-present ones. A repeated entry is kept twice.
std::vector<std::string> path_extensions(std::optional<std::string_view> pathext) {
  std::vector<std::string> extensions;
  if (!pathext) {
    extensions = {".com", ".exe", ".bat", ".cmd"};
  } else {
    std::size_t start = 0;
    // The "<=" also runs for the piece after the last ';'; once the end is reached, start becomes
    // size + 1 and the loop stops.
    while (start <= pathext->size()) {
      std::size_t end = pathext->find(';', start);
      if (end == std::string_view::npos) end = pathext->size();
      std::string piece = to_lower(trim(pathext->substr(start, end - start)));
      if (!piece.empty()) extensions.push_back(std::move(piece));
      start = end + 1;
    }
  }
  for (const char* always : {".cmd", ".ps1", ".exe"}) {
    if (std::ranges::find(extensions, always) == extensions.end()) extensions.emplace_back(always);
  }
  return extensions;
}

namespace {

// The first file named `name` or `name` + one of the PATHEXT extensions in these folders.
std::optional<std::filesystem::path> find_in_folders(std::string_view name,
                                                     const std::vector<std::filesystem::path>& folders) {
  const auto pathext = read_pathext();
  const std::vector<std::string> extensions =
      path_extensions(pathext ? std::optional<std::string_view>(*pathext) : std::nullopt);
  for (const auto& folder : folders) {
    // Within one folder the bare name wins, and an earlier folder wins over any extension in a
    // later one.
    if (auto bare = folder / text_to_path(name); platform::is_file(bare)) return bare;
    for (const auto& extension : extensions) {
      auto candidate = folder / text_to_path(std::string(name) + extension);
      if (platform::is_file(candidate)) return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> find_in_path(std::string_view name) {
  return find_in_folders(name, platform::absolute_path_folders());
}

std::optional<std::filesystem::path> find_in_registry_path(std::string_view name) {
  return find_in_folders(name, integration::registry_path_folders());
}

std::optional<std::filesystem::path> find_winget() {
  if (auto found = find_in_path("winget")) return found;
  const auto local = platform::get_env("LOCALAPPDATA");
  if (!local) return std::nullopt;
  // If winget is not on `PATH`, its alias under `LOCALAPPDATA` is the only other place tried.
  auto alias = text_to_path(*local) / "Microsoft" / "WindowsApps" / "winget.exe";
  if (platform::is_file(alias)) return alias;
  return std::nullopt;
}

std::optional<std::filesystem::path> find_claude() {
  // The pinned path counts only if it names an existing file; otherwise the normal search
  // continues.
  if (const auto pinned = platform::get_env("VANTORIN_CLAUDE_BIN")) {
    auto path = text_to_path(*pinned);
    if (platform::is_file(path)) return path;
  }
  if (auto found = find_in_path("claude")) return found;
  auto home = platform::get_env("USERPROFILE");
  // `USERPROFILE` is tried before `HOME`, so on Windows the profile folder is used.
  if (!home) home = platform::get_env("HOME");
  if (!home) return std::nullopt;
  static constexpr std::array<std::string_view, 7> places = {
      ".local/bin/claude",   ".local/bin/claude.exe",   ".local/bin/claude.cmd",
      ".claude/local/claude", ".claude/local/claude.exe", ".claude/local/claude.cmd",
      "AppData/Roaming/npm/claude.cmd",
  };
  for (const auto place : places) {
    auto candidate = text_to_path(*home) / text_to_path(place);
    if (platform::is_file(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace vantorin::deps
