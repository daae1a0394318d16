/*
 * Reads and writes whole files, and reads at chosen offsets, through CreateFileW, with every path
 * passed through extended_length_path. Readers share write access, so a file another program has
 * open for writing can still be read. write_file_bytes creates or truncates the file and hands the
 * bytes to write_all.
 */
#include "platform/files.hpp"

#include "platform/os_error.hpp"
#include "platform/windows/owned_handle.hpp"

#include <windows.h>

#include <algorithm>

namespace vantorin::platform {

Result<OwnedFile> open_file_for_reading(const std::filesystem::path& path) {
  // A running program's file is read as CopyFileW reads it: others may go on writing and renaming it.
  OwnedFile in(owned_file(CreateFileW(extended_length_path(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr)));
  if (handle_of(in) == INVALID_HANDLE_VALUE) return fail(last_os_error());
  return in;
}

// Unlike open_file_for_reading, this does not share delete access, so the file cannot be deleted
// or renamed while it is being read.
Result<std::string> read_file_bytes(const std::filesystem::path& file) {
  const OwnedFile in(owned_file(
      CreateFileW(extended_length_path(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
  if (handle_of(in) == INVALID_HANDLE_VALUE) return fail(last_os_error());
  std::string bytes;
  char buffer[65536];
  DWORD n = 0;
  for (;;) {
    if (!ReadFile(handle_of(in), buffer, sizeof buffer, &n, nullptr)) return fail(last_os_error());
    // A read of 0 bytes is end of file; an empty file gives an empty string.
    if (n == 0) return bytes;
    bytes.append(buffer, n);
  }
}

Result<void> write_file_bytes(const std::filesystem::path& file, std::string_view bytes) {
  // Share mode 0 keeps others out while the file is written, and CREATE_ALWAYS replaces any
  // existing content.
  OwnedFile out(owned_file(
      CreateFileW(extended_length_path(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL, nullptr)));
  if (handle_of(out) == INVALID_HANDLE_VALUE) return fail(last_os_error());
  return write_all(out, bytes);
}

// Fills out from position onward until it is full or the file ends. The returned count is smaller
// than out.size() only at end of file.
Result<std::size_t> read_at(const OwnedFile& file, std::uint64_t position, std::span<std::uint8_t> out) {
  std::size_t total = 0;
  while (total < out.size()) {
    const std::uint64_t at = position + total;
    // Each call gives its offset through OVERLAPPED rather than by seeking. For example, position
    // 0x100000010 gives Offset 0x10 and OffsetHigh 1.
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD n = 0;
    // At most 1 GiB per call, which keeps the length within a DWORD.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - total, 1u << 30));
    if (!ReadFile(handle_of(file), out.data() + total, want, &n, &where)) {
      // A read starting at or past the end of the file fails with ERROR_HANDLE_EOF; this is taken
      // as the end, not as an error.
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return fail(last_os_error());
    }
    if (n == 0) break;
    total += n;
  }
  return total;
}

}  // namespace vantorin::platform
