/*
 * Locates system programs by bare name by searching a list of folders in order and returning the
 * first candidate that is a program file. The list is either a test override guarded by a mutex,
 * or the platform's system folders followed by PATH's absolute entries. PATH is split by the
 * platform's rule, and relative or empty entries are dropped.
 */
#include "platform/program_lookup.hpp"

#include "platform/environment.hpp"
#include "support/text.hpp"

#include <mutex>

namespace vantorin::platform {
namespace {

std::mutex override_mutex;
std::optional<std::vector<std::filesystem::path>> folders_override;

std::vector<std::filesystem::path> search_folders() {
  {
    std::lock_guard lock(override_mutex);
    // The override is copied out while locked, so a concurrent override or clear cannot change the
    // list during a search.
    if (folders_override) return *folders_override;
  }
  std::vector<std::filesystem::path> folders = system_program_folders();
  for (auto& folder : absolute_path_folders()) folders.push_back(std::move(folder));
  return folders;
}

}  // namespace

std::vector<std::filesystem::path> absolute_path_folders() {
  std::vector<std::filesystem::path> folders;
  for (const auto& entry : split_path_list(get_env("PATH").value_or(""))) {
    const std::filesystem::path folder = text_to_path(entry);
    if (folder.is_absolute()) folders.push_back(folder);
  }
  return folders;
}

std::vector<std::string> split_windows_path_list(std::string_view list) {
  // Starts with one empty entry, so an empty list yields one empty entry and each separator adds
  // another: "a;;b" gives "a", "", "b".
  std::vector<std::string> entries(1);
  bool quoted = false;
  for (const char c : list) {
    // A quote only flips the state and is not kept. After an unclosed quote, every later ';' stays
    // inside the last entry.
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      entries.emplace_back();
    } else {
      entries.back() += c;
    }
  }
  return entries;
}

std::vector<std::string> split_posix_path_list(std::string_view list) {
  std::vector<std::string> entries(1);
  for (const char c : list) {
    if (c == ':') {
      entries.emplace_back();
    } else {
      entries.back() += c;
    }
  }
  return entries;
}

std::vector<std::string> split_path_list(std::string_view list) {
#ifdef _WIN32
  return split_windows_path_list(list);
#else
  return split_posix_path_list(list);
#endif
}

std::optional<std::filesystem::path> find_system_program(std::string_view name) {
  const std::filesystem::path file_name = system_program_file_name(name);
  // A name with a folder part is not a bare name: it is never looked up.
  if (name.empty() || file_name.has_parent_path()) return std::nullopt;
  for (const auto& folder : search_folders()) {
    std::filesystem::path candidate = folder / file_name;
    if (is_program_file(candidate)) return candidate;
  }
  return std::nullopt;
}

void override_system_program_dirs(std::vector<std::filesystem::path> folders) {
  std::lock_guard lock(override_mutex);
  folders_override = std::move(folders);
}

void clear_system_program_dirs_override() {
  std::lock_guard lock(override_mutex);
  folders_override.reset();
}

}  // namespace vantorin::platform
