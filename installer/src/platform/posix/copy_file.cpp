#include "platform/replace_file.hpp"

#include "platform/files.hpp"
#include "platform/os_error.hpp"
#include "platform/posix/descriptor.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace vantorin::platform {

namespace {

// `created` tells whether `to` was opened, so that a failure knows whether it has a copy to delete.
Result<void> copy_content(const std::filesystem::path& from, const std::filesystem::path& to, bool& created) {
  const OwnedFile source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.native < 0) return fail(last_os_error());
  struct stat info {};
  if (::fstat(descriptor_of(source), &info) != 0) return fail(last_os_error());
  // Made new: an entry at the name goes as itself, and the copy is never written through a link or
  // into a hard link's other file.
  if (auto cleared = clear_file_name(to); !cleared) return cleared;
  OwnedFile copy(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, info.st_mode & 0777));
  if (copy.native < 0) return fail(last_os_error());
  created = true;
  // The copy of a program must be startable as its source is, whatever the creation mask took away.
  if (::fchmod(descriptor_of(copy), info.st_mode & 0777) != 0) return fail(last_os_error());
  std::vector<std::uint8_t> buffer(256 * 1024);
  for (;;) {
    const ssize_t n = ::read(descriptor_of(source), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(last_os_error());
    if (n == 0) break;
    if (auto written = write_all(copy, std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)));
        !written) {
      return written;
    }
  }
  // A full disk may show only when the written pages reach it.
  if (::fsync(descriptor_of(copy)) != 0) return fail(last_os_error());
  return close_file(copy);
}

}  // namespace

Result<void> copy_file_whole(const std::filesystem::path& from, const std::filesystem::path& to) {
  bool created = false;
  auto copied = copy_content(from, to, created);
  if (!copied && created) (void)delete_file(to);
  return copied;
}

}  // namespace vantorin::platform
