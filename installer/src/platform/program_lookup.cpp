#include "platform/program_lookup.hpp"

#include "platform/environment.hpp"
#include "support/text.hpp"

#include <mutex>

namespace vantorin::platform {
namespace {

#ifdef _WIN32
constexpr char path_list_separator = ';';
#else
constexpr char path_list_separator = ':';
#endif

std::mutex override_mutex;
std::optional<std::vector<std::filesystem::path>> folders_override;

// The absolute entries of PATH, in order; empty and relative entries would resolve against the
// current folder and are skipped.
std::vector<std::filesystem::path> absolute_path_folders() {
  std::vector<std::filesystem::path> folders;
  const std::string value = get_env("PATH").value_or("");
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = value.find(path_list_separator, start);
    if (end == std::string::npos) end = value.size();
    const std::filesystem::path folder = text_to_path(value.substr(start, end - start));
    if (folder.is_absolute()) folders.push_back(folder);
    start = end + 1;
  }
  return folders;
}

std::vector<std::filesystem::path> search_folders() {
  {
    std::lock_guard lock(override_mutex);
    if (folders_override) return *folders_override;
  }
  std::vector<std::filesystem::path> folders = system_program_folders();
  for (auto& folder : absolute_path_folders()) folders.push_back(std::move(folder));
  return folders;
}

}  // namespace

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
