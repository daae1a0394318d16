#include "platform/folder_handle.hpp"

#include "platform/os_error.hpp"
#include "platform/posix/descriptor.hpp"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vantorin::platform {

namespace {

constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t executable_mode = 0755;

FileKind kind_of(mode_t mode) {
  if (S_ISLNK(mode)) return FileKind::link;
  return S_ISDIR(mode) ? FileKind::directory : FileKind::other;
}

// The entry `name` of `dir` (or `dir` itself with an empty name), links not followed. The mount id
// tells a bind mount apart even when it shows a folder of the same device.
Result<EntryInfo> stat_entry(int dir, const char* name) {
  struct statx info {};
  const int flags = AT_SYMLINK_NOFOLLOW | (*name ? 0 : AT_EMPTY_PATH);
  if (::statx(dir, name, flags, STATX_TYPE | STATX_INO | STATX_MNT_ID, &info) != 0) return fail(last_os_error());
  EntryInfo entry;
  entry.kind = kind_of(info.stx_mode);
  entry.identity = {static_cast<std::uint64_t>(makedev(info.stx_dev_major, info.stx_dev_minor)), info.stx_ino};
  entry.mount = (info.stx_mask & STATX_MNT_ID) ? info.stx_mnt_id : entry.identity.volume;
  return entry;
}

Result<OpenFolder> opened_folder(int fd) {
  if (fd < 0) return fail(last_os_error());
  OpenFolder folder{OwnedFile(fd), {}, 0};
  auto info = stat_entry(fd, "");
  if (!info) return fail(std::move(info).error());
  folder.identity = info->identity;
  folder.mount = info->mount;
  return folder;
}

}  // namespace

Result<OpenFolder> open_folder(const std::filesystem::path& path) {
  return opened_folder(::open(path.c_str(), folder_flags));
}

Result<std::vector<EntryName>> list_entries(const OpenFolder& folder) {
  // A descriptor of its own: the listing reads from its start and closedir closes it.
  const int fd = ::openat(descriptor_of(folder.handle), ".", folder_flags);
  if (fd < 0) return fail(last_os_error());
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    const Error error = last_os_error();
    ::close(fd);
    return fail(error);
  }
  std::vector<EntryName> names;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
    errno = 0;
  }
  const int code = errno;
  ::closedir(dir);
  if (code != 0) return fail(os_error(code));
  return names;
}

Result<EntryInfo> examine_entry(const OpenFolder& folder, const EntryName& name) {
  return stat_entry(descriptor_of(folder.handle), name.c_str());
}

Result<OpenFolder> open_subfolder(const OpenFolder& parent, const EntryName& name) {
  return opened_folder(::openat(descriptor_of(parent.handle), name.c_str(), folder_flags));
}

Result<OpenFolder> open_parent_folder(const OpenFolder& folder) {
  return opened_folder(::openat(descriptor_of(folder.handle), "..", folder_flags));
}

// unlinkat never follows a link: the name is removed, whatever it names now.
Result<void> delete_entry(const OpenFolder& folder, const EntryName& name) {
  const int dir = descriptor_of(folder.handle);
  if (::unlinkat(dir, name.c_str(), 0) == 0) return {};
  if (errno != EISDIR) return fail(last_os_error());
  if (::unlinkat(dir, name.c_str(), AT_REMOVEDIR) == 0) return {};
  return fail(last_os_error());
}

Result<void> delete_opened_folder(const OpenFolder& parent, const EntryName& name, OpenFolder opened) {
  // The name must still be the folder that was opened and emptied, not one put in its place.
  auto now = examine_entry(parent, name);
  if (!now) return fail(std::move(now).error());
  if (now->kind != FileKind::directory || now->identity != opened.identity) return fail("a pasta foi trocada por outra depois de aberta");
  if (::unlinkat(descriptor_of(parent.handle), name.c_str(), AT_REMOVEDIR) == 0) return {};
  return fail(last_os_error());
}

Result<void> delete_folder(const std::filesystem::path& path, OpenFolder opened) {
  struct stat now {};
  if (::lstat(path.c_str(), &now) != 0) return fail(last_os_error());
  const FileIdentity at_path{static_cast<std::uint64_t>(now.st_dev), static_cast<std::uint64_t>(now.st_ino)};
  if (!S_ISDIR(now.st_mode) || at_path != opened.identity) return fail("a pasta foi trocada por outra depois de aberta");
  if (::rmdir(path.c_str()) == 0) return {};
  return fail(last_os_error());
}

Result<OwnedFile> create_new_file_in(const OpenFolder& folder, const EntryName& name) {
  // O_EXCL with O_CREAT fails on any entry of that name, a link (even a broken one) included.
  OwnedFile file(::openat(descriptor_of(folder.handle), name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, executable_mode));
  if (file.native < 0) return fail(last_os_error());
  return file;
}

// renameat moves a link as itself and replaces a link at the new name, never what it leads to.
Result<void> move_entry(const OpenFolder& from_folder, const EntryName& from, const OpenFolder& to_folder,
                        const EntryName& to) {
  const int to_dir = descriptor_of(to_folder.handle);
  if (::renameat(descriptor_of(from_folder.handle), from.c_str(), to_dir, to.c_str()) != 0)
    return fail(last_os_error());
  (void)::fsync(to_dir);
  return {};
}

Result<void> rename_in_folder(const OpenFolder& folder, const EntryName& from, const EntryName& to) {
  return move_entry(folder, from, folder, to);
}

}  // namespace vantorin::platform
