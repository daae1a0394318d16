#include "platform/files.hpp"

#include "platform/os_error.hpp"
#include "platform/windows/owned_handle.hpp"

#include <algorithm>
#include <string>
#include <windows.h>

namespace vantorin::platform {

namespace fs = std::filesystem;

namespace {

// mingw-w64 hides these behind a _WIN32_WINNT test that never holds.
constexpr auto file_disposition_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr ULONG disposition_delete = 0x1;
constexpr ULONG disposition_posix_semantics = 0x2;
constexpr ULONG disposition_ignore_readonly = 0x10;
struct DispositionInfoEx {
  ULONG flags;
};

// Folder calls fail from 248 characters on, file calls from 260.
constexpr std::size_t classic_limit = 248;

std::wstring api_path(const fs::path& path) { return extended_length_path(path).wstring(); }

// Marks an open file for deletion the classic way, clearing a read-only attribute first (and
// putting it back when the deletion is refused).
bool delete_with_classic_disposition(HANDLE file, const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  const bool read_only =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
  if (read_only) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  FILE_DISPOSITION_INFO info{TRUE};
  const bool deleted = SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof info);
  if (!deleted && read_only) SetFileAttributesW(path.c_str(), attributes);
  return deleted;
}

// The fall-back after access denied: open the file (the link itself, not its target) for deletion
// only, sharing everything, and set its disposition.
bool delete_through_handle(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DispositionInfoEx info{disposition_delete | disposition_posix_semantics | disposition_ignore_readonly};
  bool deleted = SetFileInformationByHandle(file, file_disposition_info_ex, &info, sizeof info);
  // Refused where POSIX semantics are not implemented (Wine, FAT volumes, older systems).
  if (!deleted) deleted = delete_with_classic_disposition(file, path);
  CloseHandle(file);
  return deleted;
}

}  // namespace

fs::path extended_length_path(const fs::path& path) {
  std::wstring text = path.wstring();
  if (text.size() < classic_limit || text.starts_with(LR"(\\?\)")) return path;
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) return path;
  text = absolute.lexically_normal().wstring();
  std::replace(text.begin(), text.end(), L'/', L'\\');
  if (text.starts_with(LR"(\\?\)")) return fs::path(text);
  if (text.starts_with(LR"(\\)")) return fs::path(LR"(\\?\UNC\)" + text.substr(2));
  return fs::path(LR"(\\?\)" + text);
}

FileKind file_kind(const fs::path& path) {
  const std::wstring p = api_path(path);
  const DWORD attributes = GetFileAttributesW(p.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::unreadable;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // Symbolic links and junctions are name surrogates; other reparse points (cloud files, …)
    // are what they look like.
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(p.c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      FindClose(find);
      if (IsReparseTagNameSurrogate(data.dwReserved0)) return FileKind::link;
    }
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::directory : FileKind::other;
}

bool is_file(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (!ec) return fs::exists(status) && !fs::is_directory(status);
  // An application execution alias (winget under WindowsApps) is a reparse point that cannot be
  // followed like a link; the entry itself says it is no folder.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

Result<std::vector<fs::path>> list_folder(const fs::path& folder) {
  const std::wstring pattern = api_path(folder / L"*");
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                 nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return std::vector<fs::path>{};
    return fail(os_error(static_cast<int>(code)));
  }
  std::vector<fs::path> entries;
  do {
    const std::wstring_view name = data.cFileName;
    if (name != L"." && name != L"..") entries.push_back(folder / std::wstring(name));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return entries;
}

Result<void> delete_file(const fs::path& path) {
  const std::wstring p = api_path(path);
  const DWORD attributes = GetFileAttributesW(p.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // A directory link or junction: removing it removes the link, never what it points to.
    if (RemoveDirectoryW(p.c_str())) return {};
    return fail(last_os_error());
  }
  if (DeleteFileW(p.c_str())) return {};
  const DWORD first = GetLastError();
  if (first == ERROR_ACCESS_DENIED && delete_through_handle(p)) return {};
  return fail(os_error(static_cast<int>(first)));
}

Result<void> remove_empty_folder(const fs::path& folder) {
  if (RemoveDirectoryW(api_path(folder).c_str())) return {};
  return fail(last_os_error());
}

Result<void> rename_file(const fs::path& from, const fs::path& to, IfExists if_exists) {
  DWORD flags = MOVEFILE_WRITE_THROUGH;
  if (if_exists == IfExists::replace) flags |= MOVEFILE_REPLACE_EXISTING;
  if (MoveFileExW(api_path(from).c_str(), api_path(to).c_str(), flags)) return {};
  return fail(last_os_error());
}

Result<void> write_new_file(const fs::path& path, std::string_view bytes) {
  OwnedFile file(owned_file(CreateFileW(
      api_path(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
  if (handle_of(file) == INVALID_HANDLE_VALUE) return fail(last_os_error());
  if (auto written = write_all(file, bytes); !written) return written;
  if (!FlushFileBuffers(handle_of(file))) return fail(last_os_error());
  return {};
}

}  // namespace vantorin::platform
