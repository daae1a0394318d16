#include "platform/files.hpp"

#include "platform/os_error.hpp"
#include "platform/posix/descriptor.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantorin::platform {

namespace {

constexpr mode_t executable_mode = 0755;

}  // namespace

OwnedFile::~OwnedFile() {
  if (native >= 0) ::close(static_cast<int>(native));
}

Result<void> make_folder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0777) == 0) return {};
  const int code = errno;
  struct stat st {};
  if (code == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
  return fail(os_error(code));
}

Result<bool> create_new_folder(const std::filesystem::path& folder) {
  // mkdir never follows a link in the last name: a broken link there is EEXIST as well.
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  if (errno == EEXIST) return false;
  return fail(last_os_error());
}

Result<OwnedFile> create_output_file(const std::filesystem::path& path) {
  if (auto cleared = clear_file_name(path); !cleared) return fail(std::move(cleared).error());
  // A fresh file only: whatever takes the name meanwhile (a link, a hard link to someone's file) is
  // refused, never followed or truncated. Created with the mode of a fresh program.
  OwnedFile file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, executable_mode));
  if (file.native < 0) return fail(last_os_error());
  return file;
}

Result<void> flush_file(OwnedFile& file) {
  if (::fsync(descriptor_of(file)) != 0) return fail(last_os_error());
  return {};
}

Result<std::size_t> write_some(OwnedFile& file, std::span<const std::uint8_t> bytes) {
  for (;;) {
    const auto n = ::write(descriptor_of(file), bytes.data(), bytes.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return fail(last_os_error());
  }
}

Result<void> close_file(OwnedFile& file) {
  const int fd = static_cast<int>(file.native);
  file.native = -1;
  if (::close(fd) != 0 && errno != EINTR) return fail(last_os_error());
  return {};
}

void make_startable(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::permissions(file, std::filesystem::perms::owner_exec |
                                         std::filesystem::perms::group_exec |
                                         std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add, ignored);
}

bool anything_at(const std::filesystem::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace vantorin::platform
