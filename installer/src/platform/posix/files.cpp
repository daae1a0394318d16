#include "platform/files.hpp"

#include "platform/os_error.hpp"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantorin::platform {

namespace fs = std::filesystem;

fs::path extended_length_path(const fs::path& path) { return path; }

FileKind file_kind(const fs::path& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return FileKind::unreadable;
  if (S_ISLNK(info.st_mode)) return FileKind::link;
  return S_ISDIR(info.st_mode) ? FileKind::directory : FileKind::other;
}

Result<std::vector<fs::path>> list_folder(const fs::path& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return fail(last_os_error());
  std::vector<fs::path> entries;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") entries.push_back(folder / std::string(name));
  }
  ::closedir(dir);
  return entries;
}

Result<void> delete_file(const fs::path& path) {
  if (::unlink(path.c_str()) == 0) return {};
  return fail(last_os_error());
}

Result<void> remove_empty_folder(const fs::path& folder) {
  if (::rmdir(folder.c_str()) == 0) return {};
  return fail(last_os_error());
}

}  // namespace vantorin::platform
