/*
 * Path and file operations on POSIX. It has path helpers that need no work here, kind and identity
 * lookups through lstat and stat, folder listing and deletion, and renames flushed to disk. A
 * rename either replaces the target, or fails when the target exists through renameat2 with a
 * link-and-unlink fallback.
 */
#include "platform/files.hpp"

#include "platform/os_error.hpp"

#include "platform/posix/descriptor.hpp"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantorin::platform {

namespace fs = std::filesystem;

// There is no length prefix to add on this system; the path comes back unchanged.
fs::path extended_length_path(const fs::path& path) { return path; }

FileKind file_kind(const fs::path& path) {
  struct stat info;
  // lstat reports a link as a link, whatever it points at. Any failure, a missing path included,
  // gives unreadable.
  if (::lstat(path.c_str(), &info) != 0) return FileKind::unreadable;
  if (S_ISLNK(info.st_mode)) return FileKind::link;
  return S_ISDIR(info.st_mode) ? FileKind::directory : FileKind::other;
}

std::optional<FileIdentity> file_identity(const fs::path& path) {
  struct stat info;
  // stat follows links, so a link and its target share one identity of device and inode.
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

fs::path full_path(const fs::path& path) {
  std::error_code ec;
  fs::path made = fs::absolute(path, ec);
  if (ec) made = path;
  // The path is made absolute when possible, normalised, and stripped of trailing slashes except a
  // lone root. For example "a/b/" in /home gives "/home/a/b", and "/" stays "/".
  std::string text = made.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return fs::path(text);
}

bool is_complete_path(const fs::path& path) { return path.native().starts_with('/'); }

bool is_root_folder(const fs::path& path) {
  const std::string& text = path.native();
  // True for "/" and also for "//" or "///", since the text is made only of slashes. Empty text
  // gives false.
  return !text.empty() && text.find_first_not_of('/') == std::string::npos;
}

bool is_file(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  // Links are followed; anything that exists and is not a folder counts, devices and sockets
  // included.
  return !ec && fs::exists(status) && !fs::is_directory(status);
}

Result<std::vector<fs::path>> list_folder(const fs::path& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return fail(last_os_error());
  std::vector<fs::path> entries;
  // Entries come in readdir order, unsorted, each joined to `folder`, with "." and ".." left out.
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

namespace {

// A rename is on the disk once its folder is: flushed as far as the system lets a folder be.
void flush_folder_of(const fs::path& path) {
  // A bare name's folder is the current one.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const OwnedFile dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Flush failures are ignored: the rename has already happened.
  if (dir.native >= 0) (void)::fsync(descriptor_of(dir));
}

// Without replacing: file systems that know no RENAME_NOREPLACE get a new link and the old name's
// removal, which fails just the same when the new name is taken.
int rename_without_replacing(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // EINVAL or ENOSYS mean the flag or call is unsupported. Any other error, EEXIST included, is
  // returned to the caller.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // link fails with EEXIST when `to` is taken, which keeps the no-replace rule. unlink then drops
  // the old name.
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  return ::unlink(from.c_str());
}

}  // namespace

Result<void> rename_file(const fs::path& from, const fs::path& to, IfExists if_exists) {
  const int done = if_exists == IfExists::replace ? ::rename(from.c_str(), to.c_str())
                                                  : rename_without_replacing(from, to);
  if (done != 0) return fail(last_os_error());
  flush_folder_of(to);
  return {};
}

Result<void> write_new_file(const fs::path& path, std::string_view bytes) {
  // O_EXCL with O_NOFOLLOW refuses any existing entry, a link included. fsync makes the content
  // reach the disk before success is reported.
  OwnedFile file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (file.native < 0) return fail(last_os_error());
  if (auto written = write_all(file, bytes); !written) return written;
  if (::fsync(descriptor_of(file)) != 0) return fail(last_os_error());
  return {};
}

}  // namespace vantorin::platform
