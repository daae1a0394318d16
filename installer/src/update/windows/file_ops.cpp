/*
 * Windows file helpers for the update, built on CreateFileW and related calls. They rename within
 * one volume, read and write whole files, and create nested folders. make_startable does nothing
 * on this platform. Every failure returns the operating system's error from last_os_error.
 */
#include "update/file_ops.hpp"

#include "platform/os_error.hpp"
#include "platform/windows/owned_handle.hpp"

#include <windows.h>

namespace vantorin::update {

namespace fs = std::filesystem;
using platform::OwnedHandle;

Result<void> rename_file(const fs::path& from, const fs::path& to) {
  // No MOVEFILE_COPY_ALLOWED: across volumes this fails and the caller copies instead.
  if (!MoveFileExW(from.c_str(), to.c_str(), 0)) return fail(platform::last_os_error());
  return {};
}

Result<std::string> read_file_bytes(const fs::path& file) {
  // Sharing read and write lets a file that others hold open still be read.
  OwnedHandle h(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (h.get() == INVALID_HANDLE_VALUE) return fail(platform::last_os_error());
  std::string bytes;
  char buffer[65536];
  DWORD n = 0;
  for (;;) {
    if (!ReadFile(h.get(), buffer, sizeof buffer, &n, nullptr)) return fail(platform::last_os_error());
    // ReadFile succeeding with 0 bytes marks the end of the file.
    if (n == 0) break;
    bytes.append(buffer, n);
  }
  return bytes;
}

Result<void> write_file_bytes(const fs::path& file, std::string_view bytes) {
  // CREATE_ALWAYS truncates an existing file, and share mode 0 keeps others out while writing.
  OwnedHandle h(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (h.get() == INVALID_HANDLE_VALUE) return fail(platform::last_os_error());
  while (!bytes.empty()) {
    // Pieces are capped at 1 MiB so the length fits a DWORD. A 2.5 MiB buffer goes out as 1, 1 and
    // 0.5 MiB, and a short write resends only the remainder.
    const DWORD chunk = bytes.size() > (1u << 20) ? (1u << 20) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(h.get(), bytes.data(), chunk, &written, nullptr)) {
      return fail(platform::last_os_error());
    }
    bytes.remove_prefix(written);
  }
  return {};
}

Result<void> create_folders(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return {};
  // Parents are created first. The comparison stops the recursion at a root such as "C:\", whose
  // parent is itself.
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    if (auto parent = create_folders(folder.parent_path()); !parent) return parent;
  }
  // An entry that already exists counts as success.
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return fail(platform::last_os_error());
  }
  return {};
}

}  // namespace vantorin::update

namespace vantorin::update {
void make_startable(const std::filesystem::path&) {}
}  // namespace vantorin::update
