#include "platform/replace_file.hpp"

#include "platform/files.hpp"
#include "platform/os_error.hpp"

#include <windows.h>

namespace vantorin::platform {

namespace {

// A copy is on the disk once its buffers are flushed: a full disk shows here at the latest. A copy
// that cannot be opened for writing (a read-only source gives a read-only copy) is left as
// CopyFileW completed it.
Result<void> flush_file(const std::filesystem::path& file) {
  HANDLE handle = CreateFileW(extended_length_path(file).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  const bool flushed = FlushFileBuffers(handle);
  const DWORD code = GetLastError();
  CloseHandle(handle);
  if (!flushed) return fail(os_error(static_cast<int>(code)));
  return {};
}

}  // namespace

// CopyFileW reports a full disk (ERROR_DISK_FULL) where the mingw runtime's copy_file reports
// success, and may leave the part it wrote: that part is deleted here.
Result<void> copy_file_whole(const std::filesystem::path& from, const std::filesystem::path& to) {
  const std::wstring source = extended_length_path(from).wstring();
  const std::wstring copy = extended_length_path(to).wstring();
  if (GetFileAttributesW(source.c_str()) == INVALID_FILE_ATTRIBUTES) return fail(last_os_error());
  // Made new: an entry at the name goes as itself, and CopyFileW then creates the copy only where
  // nothing has the name, so it never writes through a link or into a hard link's other file.
  if (auto cleared = clear_file_name(to); !cleared) return cleared;
  if (!CopyFileW(source.c_str(), copy.c_str(), TRUE)) {
    const DWORD code = GetLastError();
    // Only a copy this call made is deleted: what took the name meanwhile is not the program's.
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) (void)delete_file(to);
    return fail(os_error(static_cast<int>(code)));
  }
  if (auto flushed = flush_file(to); !flushed) {
    (void)delete_file(to);
    return flushed;
  }
  return {};
}

}  // namespace vantorin::platform
