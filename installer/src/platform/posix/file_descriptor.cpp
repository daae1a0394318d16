/*
 * Helpers on raw descriptors. FileDescriptor closes what it holds at the end of its scope.
 * read_whole_file reads until end of file. replace_file_content creates the file at mode 0644 or
 * truncates it, then hands it to write_all.
 */
#include "platform/posix/file_descriptor.hpp"

#include "platform/os_error.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vantorin::platform {

FileDescriptor::~FileDescriptor() {
  if (fd >= 0) ::close(fd);
}

Result<std::string> read_whole_file(const std::filesystem::path& file) {
  FileDescriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.fd < 0) return fail(last_os_error());
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(last_os_error());
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

Result<> write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  // write may take fewer bytes than asked, so the loop moves on by what was written until all are
  // out. EINTR repeats the same call, and an empty view writes nothing.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(last_os_error());
    done += static_cast<std::size_t>(n);
  }
  return {};
}

Result<> replace_file_content(const std::filesystem::path& file, std::string_view bytes) {
  FileDescriptor out(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (out.fd < 0) return fail(last_os_error());
  return write_all(out.fd, bytes);
}

}  // namespace vantorin::platform
