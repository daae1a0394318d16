/*
 * Whole-file reading and writing, plus positioned reads, on OwnedFile descriptors. Every open uses
 * O_CLOEXEC, interrupted reads are retried, and the OwnedFile closes the descriptor when each
 * function returns.
 */
#include "platform/files.hpp"

#include "platform/os_error.hpp"
#include "platform/posix/descriptor.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vantorin::platform {

Result<OwnedFile> open_file_for_reading(const std::filesystem::path& path) {
  OwnedFile in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.native < 0) return fail(last_os_error());
  return in;
}

Result<std::string> read_file_bytes(const std::filesystem::path& file) {
  const OwnedFile in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.native < 0) return fail(last_os_error());
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(descriptor_of(in), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(last_os_error());
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

Result<void> write_file_bytes(const std::filesystem::path& file, std::string_view bytes) {
  // An existing file is truncated before writing, and a link at the name is followed. A new file
  // gets mode 0644 less the creation mask.
  OwnedFile out(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (out.native < 0) return fail(last_os_error());
  return write_all(out, bytes);
}

// pread is repeated until `out` is full or the file ends, and it leaves the descriptor's offset
// unchanged. A short count therefore means end of file: asking for 10 bytes at position 95 of a
// 100-byte file returns 5.
Result<std::size_t> read_at(const OwnedFile& file, std::uint64_t position, std::span<std::uint8_t> out) {
  std::size_t total = 0;
  while (total < out.size()) {
    const ssize_t n = ::pread(descriptor_of(file), out.data() + total, out.size() - total,
                              static_cast<off_t>(position + total));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(last_os_error());
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  return total;
}

}  // namespace vantorin::platform
