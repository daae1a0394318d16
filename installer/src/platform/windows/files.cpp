#include "platform/files.hpp"

#include "platform/os_error.hpp"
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

// The path the open handle reaches, in its DOS form without the "\\?\" prefix.
std::optional<fs::path> final_path_of(HANDLE handle) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    if (n == 0) return std::nullopt;
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(n);
  }
  if (buffer.starts_with(LR"(\\?\UNC\)")) return fs::path(L"\\\\" + buffer.substr(8));
  if (buffer.starts_with(LR"(\\?\)")) return fs::path(buffer.substr(4));
  return fs::path(buffer);
}

std::string folded(const fs::path& path) { return to_lower(path_to_text(path)); }

// The handle's path below its volume's root ("\\users\\ana\\x"), as the file system gives it.
std::optional<fs::path> name_on_volume(HANDLE handle) {
  constexpr std::size_t room = 64 * 1024;
  auto buffer = std::make_unique<std::uint64_t[]>(room / sizeof(std::uint64_t));
  auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer.get());
  if (!GetFileInformationByHandleEx(handle, FileNameInfo, info, room)) return std::nullopt;
  return fs::path(std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t)));
}

// Whether the handle, opened on `path` with FILE_FLAG_OPEN_REPARSE_POINT, holds the entry of that
// name itself. Windows gives the link there; Wine gives the target of a Unix symlink, which lies
// under another name or in another folder.
bool holds_entry_itself(HANDLE handle, const fs::path& path) {
  const fs::path named = full_path(path);
  // The common case: the handle's path on its volume is the one asked for.
  const auto on_volume = name_on_volume(handle);
  if (on_volume && folded(*on_volume) == folded(named.root_directory() / named.relative_path())) return true;
  // Otherwise (a folder above it is itself a link, a share): the same name in the same folder.
  // Wine cannot give a final path past 260 characters, and then refuses.
  const auto reached = final_path_of(handle);
  if (!reached || folded(reached->filename()) != folded(named.filename())) return false;
  const auto reached_folder = file_identity(reached->parent_path());
  return reached_folder && reached_folder == file_identity(named.parent_path());
}

// Marks an open file for deletion the classic way, clearing a read-only attribute first through the
// handle (and putting it back when the deletion is refused).
bool delete_with_classic_disposition(HANDLE file) {
  FILE_BASIC_INFO basic{};
  const bool read_only = GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) &&
                         (basic.FileAttributes & FILE_ATTRIBUTE_READONLY);
  if (read_only) {
    FILE_BASIC_INFO writable = basic;
    writable.FileAttributes &= ~FILE_ATTRIBUTE_READONLY;
    SetFileInformationByHandle(file, FileBasicInfo, &writable, sizeof writable);
  }
  FILE_DISPOSITION_INFO info{TRUE};
  const bool deleted = SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof info);
  if (!deleted && read_only) SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
  return deleted;
}

// The entry at the path itself, a link as the link, opened for deletion (or a rename) without
// following a reparse point and checked to be the entry of that name: under Wine a Unix symlink
// opens as its target, which is refused.
Result<OwnedHandle> open_entry_itself(const fs::path& path) {
  const HANDLE opened = CreateFileW(api_path(path).c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                    share_all, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return fail(last_os_error());
  OwnedHandle file(opened);
  if (!holds_entry_itself(file.get(), path)) {
    return fail(fmt::format("{} é um link que este sistema só alcança pelo destino; o link fica e o destino "
                            "não é tocado",
                            path_to_text(path)));
  }
  return file;
}

// Deletes the entry at the path itself, a link as the link: it is opened as itself and marked for
// deletion through the handle. A folder goes only when it is empty.
Result<void> delete_entry(const fs::path& path) {
  auto entry = open_entry_itself(path);
  if (!entry) return fail(std::move(entry).error());
  const OwnedHandle& file = *entry;
  DispositionInfoEx info{disposition_delete | disposition_posix_semantics | disposition_ignore_readonly};
  if (SetFileInformationByHandle(file.get(), file_disposition_info_ex, &info, sizeof info)) return {};
  const DWORD refused = GetLastError();
  // POSIX semantics are not implemented everywhere (Wine, FAT volumes, older systems).
  if (refused == ERROR_DIR_NOT_EMPTY) return fail(os_error(static_cast<int>(refused)));
  if (delete_with_classic_disposition(file.get())) return {};
  return fail(last_os_error());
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
Result<void> delete_file(const fs::path& path) { return delete_entry(path); }

Result<void> remove_empty_folder(const fs::path& folder) {
  if (file_kind(folder) != FileKind::directory) {
    const DWORD attributes = GetFileAttributesW(api_path(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return fail(last_os_error());
    return fail(os_error(ERROR_DIRECTORY));
  }
  return delete_entry(folder);
}

Result<bool> create_new_folder(const fs::path& folder) {
  if (CreateDirectoryW(api_path(folder).c_str(), nullptr)) return true;
  const DWORD code = GetLastError();
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return false;
  return fail(os_error(static_cast<int>(code)));
}

Result<void> rename_file(const fs::path& from, const fs::path& to, IfExists if_exists) {
  // MoveFileExW moves what a Wine link leads to, a user's file out of its folder: the entry is
  // checked to be itself first.
  if (auto entry = open_entry_itself(from); !entry) return fail(std::move(entry).error());
  DWORD flags = MOVEFILE_WRITE_THROUGH;
  if (if_exists == IfExists::replace) flags |= MOVEFILE_REPLACE_EXISTING;
  if (MoveFileExW(api_path(from).c_str(), api_path(to).c_str(), flags)) return {};
  return fail(last_os_error());
}

Result<void> write_new_file(const fs::path& path, std::string_view bytes) {
  OwnedFile file(owned_file(CreateFileW(
      api_path(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
      nullptr)));
  if (handle_of(file) == INVALID_HANDLE_VALUE) return fail(last_os_error());
  if (auto written = write_all(file, bytes); !written) return written;
  if (!FlushFileBuffers(handle_of(file))) return fail(last_os_error());
  return {};
}

}  // namespace vantorin::platform
