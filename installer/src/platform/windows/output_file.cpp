/*
 * Creates folders and output files, then writes, flushes and closes them through Win32 handles
 * kept in OwnedFile. create_output_file clears the name first, then creates a new file that
 * refuses anything already there. close_file marks the OwnedFile empty before closing, so its
 * destructor never closes the handle a second time.
 */
#include "platform/files.hpp"

#include "platform/os_error.hpp"
#include "platform/windows/owned_handle.hpp"

#include <windows.h>

namespace vantorin::platform {

OwnedFile::~OwnedFile() {
  // -1 marks an OwnedFile that holds no handle, as left by close_file or release.
  if (native != -1) CloseHandle(handle_of(*this));
}

Result<void> make_folder(const std::filesystem::path& folder) {
  if (CreateDirectoryW(folder.c_str(), nullptr)) return {};
  const DWORD code = GetLastError();
  // An existing name counts as success only when it is a folder; a file of that name fails with
  // the creation error.
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  }
  return fail(os_error(static_cast<int>(code)));
}

Result<OwnedFile> create_output_file(const std::filesystem::path& path) {
  // Runs first because CREATE_NEW fails on any existing name.
  if (auto cleared = clear_file_name(path); !cleared) return fail(std::move(cleared).error());
  // A fresh file only: whatever takes the name meanwhile (a link, a hard link to someone's file) is
  // refused, never followed or truncated.
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail(last_os_error());
  return owned_file(h);
}

Result<void> flush_file(OwnedFile& file) {
  if (!FlushFileBuffers(handle_of(file))) return fail(last_os_error());
  return {};
}

Result<std::size_t> write_some(OwnedFile& file, std::span<const std::uint8_t> bytes) {
  // One call writes at most what a DWORD counts.
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 0x40000000));
  DWORD written = 0;
  if (!WriteFile(handle_of(file), bytes.data(), chunk, &written, nullptr)) return fail(last_os_error());
  return static_cast<std::size_t>(written);
}

Result<void> close_file(OwnedFile& file) {
  const HANDLE h = handle_of(file);
  // Cleared before closing, so even a failed close leaves nothing for the destructor to close
  // again.
  file.native = -1;
  if (!CloseHandle(h)) return fail(last_os_error());
  return {};
}

// Windows needs no permission bit to start a program, so there is nothing to do.
void make_startable(const std::filesystem::path&) {}

bool anything_at(const std::filesystem::path& path) {
  // Any kind of entry counts, and a query that fails for any reason counts as nothing there.
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace vantorin::platform
