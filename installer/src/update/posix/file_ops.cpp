/*
 * The POSIX file operations of the update. Reads and writes loop and retry on EINTR, and errors
 * are reported through last_os_error. A small Descriptor closes each opened descriptor on every
 * return path.
 */
#include "update/file_ops.hpp"

#include "platform/os_error.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vantorin::update {

namespace fs = std::filesystem;

namespace {
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};
}  // namespace

Result<void> rename_file(const fs::path& from, const fs::path& to) {
  // rename replaces an existing target in one step, and it fails across file systems rather than
  // copying.
  if (::rename(from.c_str(), to.c_str()) != 0) return fail(platform::last_os_error());
  return {};
}

Result<std::string> read_file_bytes(const fs::path& file) {
  Descriptor d{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
  if (d.fd < 0) return fail(platform::last_os_error());
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(d.fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(platform::last_os_error());
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

Result<void> write_file_bytes(const fs::path& file, std::string_view bytes) {
  // O_TRUNC drops the old content first; mode 0644 applies only when the file is created and is
  // masked by the umask.
  Descriptor d{::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
  if (d.fd < 0) return fail(platform::last_os_error());
  while (!bytes.empty()) {
    const ssize_t n = ::write(d.fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(platform::last_os_error());
    }
    // write may take fewer bytes than asked, so the loop drops what was written and writes the
    // rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Result<void> create_folders(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail(platform::os_error(ec.value()));
  return {};
}

}  // namespace vantorin::update

namespace vantorin::update {
void make_startable(const std::filesystem::path& file) {
  std::error_code ignored;
  // Adds the execute bits for owner, group and others to the existing permissions; a failure is
  // ignored and only shows when the file is started.
  std::filesystem::permissions(file, std::filesystem::perms::owner_exec |
                                         std::filesystem::perms::group_exec |
                                         std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add, ignored);
}
}  // namespace vantorin::update
