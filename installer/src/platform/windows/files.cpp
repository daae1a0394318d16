#include "platform/files.hpp"

#include "platform/os_error.hpp"
#include "platform/folder_handle.hpp"
#include "platform/windows/handle_entry.hpp"
#include "platform/windows/owned_handle.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>
#include <windows.h>

namespace vantorin::platform {

namespace fs = std::filesystem;

namespace {

// Folder calls fail from 248 characters on, file calls from 260.
constexpr std::size_t classic_limit = 248;

std::wstring api_path(const fs::path& path) { return extended_length_path(path).wstring(); }

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens what the path leads to (links followed) to read its attributes, a folder as well as a file.
OwnedHandle open_for_attributes(const fs::path& path, DWORD flags = 0) {
  HANDLE h = CreateFileW(api_path(path).c_str(), FILE_READ_ATTRIBUTES, share_all, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
  return OwnedHandle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

std::optional<FileIdentity> identity_of(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Deletes the entry at the path itself, a link as the link: it is reached relative to its folder's
// handle and checked there (see delete_entry of the folder handles). A folder goes only when it is
// empty.
Result<void> delete_entry_at(const fs::path& path) {
  const fs::path full = full_path(path);
  auto folder = open_folder_following(full.parent_path());
  if (!folder) return fail(std::move(folder).error());
  return delete_entry(*folder, full.filename().native());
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
  const DWORD attributes = GetFileAttributesW(api_path(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::unreadable;
  // Whatever the tag: a Unix symlink under Wine reads 0, and on Windows an unknown tag may be a
  // cloud placeholder or a link kind that did not exist when this was written.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileKind::link;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::directory : FileKind::other;
}

std::optional<FileIdentity> file_identity(const fs::path& path) {
  const auto handle = open_for_attributes(path);
  if (!handle) return std::nullopt;
  return identity_of(handle.get());
}

fs::path full_path(const fs::path& path) {
  const std::wstring given = path.wstring();
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return path.lexically_normal();
    if (n < full.size()) {
      full.resize(n);
      break;
    }
    full.resize(n);
  }
  fs::path made(full);
  // Short names expanded in the longest part that exists; the names below it are kept as written.
  fs::path rest;
  for (fs::path part = made;; part = part.parent_path()) {
    std::wstring long_form(MAX_PATH, L'\0');
    DWORD n = GetLongPathNameW(part.c_str(), long_form.data(), static_cast<DWORD>(long_form.size()));
    if (n >= long_form.size()) {
      long_form.resize(n);
      n = GetLongPathNameW(part.c_str(), long_form.data(), static_cast<DWORD>(long_form.size()));
    }
    if (n > 0 && n < long_form.size()) {
      long_form.resize(n);
      made = rest.empty() ? fs::path(long_form) : fs::path(long_form) / rest;
      break;
    }
    if (!part.has_relative_path() || part.parent_path() == part) break;
    rest = rest.empty() ? part.filename() : part.filename() / rest;
  }
  std::wstring text = made.wstring();
  while (text.size() > 1 && (text.back() == L'\\' || text.back() == L'/') && !is_root_folder(fs::path(text)))
    text.pop_back();
  return fs::path(text);
}

namespace {
bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The length of "\\server\share" at the start of a UNC path, or 0 when the text is none.
std::size_t share_prefix_length(std::wstring_view text) {
  if (text.size() < 2 || !is_separator(text[0]) || !is_separator(text[1])) return 0;
  const auto server_end = std::find_if(text.begin() + 2, text.end(), is_separator);
  const std::wstring_view server(text.begin() + 2, server_end);
  if (server.empty() || server == L"?" || server == L"." || server_end == text.end()) return 0;
  const auto share_end = std::find_if(server_end + 1, text.end(), is_separator);
  if (share_end == server_end + 1) return 0;
  return static_cast<std::size_t>(share_end - text.begin());
}
}  // namespace

bool is_complete_path(const fs::path& path) {
  const std::wstring& text = path.native();
  const bool drive = text.size() >= 3 && ((text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'a' && text[0] <= L'z')) &&
                     text[1] == L':' && is_separator(text[2]);
  return drive || share_prefix_length(text) > 0;
}

bool is_root_folder(const fs::path& path) {
  std::wstring_view text = path.native();
  while (text.size() > 1 && is_separator(text.back())) text.remove_suffix(1);
  if (text.size() == 2 && text[1] == L':') return true;
  const auto share = share_prefix_length(text);
  return share > 0 && share == text.size();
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

// DeleteFileW and RemoveDirectoryW are not used: under Wine both follow a Unix symlink and delete
// its target.
Result<void> delete_file(const fs::path& path) { return delete_entry_at(path); }

Result<void> remove_empty_folder(const fs::path& folder) {
  if (file_kind(folder) != FileKind::directory) {
    const DWORD attributes = GetFileAttributesW(api_path(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return fail(last_os_error());
    return fail(os_error(ERROR_DIRECTORY));
  }
  return delete_entry_at(folder);
}

Result<bool> create_new_folder(const fs::path& folder) {
  if (CreateDirectoryW(api_path(folder).c_str(), nullptr)) return true;
  const DWORD code = GetLastError();
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return false;
  return fail(os_error(static_cast<int>(code)));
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
