#include "platform/folder_handle.hpp"

#include "platform/os_error.hpp"
#include "platform/windows/handle_entry.hpp"
#include "platform/windows/owned_handle.hpp"
#include "support/text.hpp"

#include <memory>
#include <vector>
#include <windows.h>
#include <winternl.h>

namespace vantorin::platform {

namespace fs = std::filesystem;

namespace {

constexpr ULONG share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr ACCESS_MASK folder_access = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

Error nt_error(NTSTATUS status) { return os_error(static_cast<int>(RtlNtStatusToDosError(status))); }

struct Opened {
  HANDLE handle = INVALID_HANDLE_VALUE;
  NTSTATUS status = 0;
};

// Opens `name` relative to the folder handle `folder`, the entry itself rather than what a reparse
// point there leads to. The name is one component, so no path length applies.
Opened open_relative(HANDLE folder, const EntryName& name, ACCESS_MASK access, ULONG disposition, ULONG options,
                     ULONG share = share_all) {
  UNICODE_STRING text;
  text.Buffer = const_cast<wchar_t*>(name.c_str());
  text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE handle = nullptr;
  const NTSTATUS status =
      NtCreateFile(&handle, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL, share, disposition,
                   options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  if (status < 0) return {INVALID_HANDLE_VALUE, status};
  return {handle, status};
}

HANDLE folder_of(const OpenFolder& folder) { return handle_of(folder.handle); }

DWORD attributes_of(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) return INVALID_FILE_ATTRIBUTES;
  return tag.FileAttributes;
}

FileKind kind_of(DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::unreadable;
  // Whatever the tag: an unknown one may be a cloud placeholder or a link kind of a later system.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileKind::link;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::directory : FileKind::other;
}

// The volume's serial number, which Wine reads anew at every call (milliseconds each): asked once
// for a folder opened by path. Everything below it that is not a reparse point (those are links,
// never entered) lies on the same volume.
Result<std::uint64_t> volume_of(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return fail(last_os_error());
  return info.dwVolumeSerialNumber;
}

// The file's index on its volume.
Result<std::uint64_t> index_of(HANDLE handle) {
  FILE_INTERNAL_INFORMATION info{};
  IO_STATUS_BLOCK io{};
  const NTSTATUS status = NtQueryInformationFile(handle, &io, &info, sizeof info, FileInternalInformation);
  if (status < 0) return fail(nt_error(status));
  return static_cast<std::uint64_t>(info.IndexNumber.QuadPart);
}

std::string shown(const OpenFolder& folder, const EntryName& name) {
  const auto parent = name_on_volume(folder_of(folder));
  return path_to_text(fs::path(parent.value_or(L"")) / name);
}

// A folder handle checked to be a folder itself, not a link nor what a link leads to, on `volume`.
Result<OpenFolder> checked_folder(OwnedHandle handle, std::uint64_t volume) {
  const DWORD attributes = attributes_of(handle.get());
  if (attributes == INVALID_FILE_ATTRIBUTES) return fail(last_os_error());
  if (kind_of(attributes) != FileKind::directory) return fail(os_error(ERROR_DIRECTORY));
  auto index = index_of(handle.get());
  if (!index) return fail(std::move(index).error());
  return OpenFolder{owned_file(handle.release()), {volume, *index}, volume};
}

// An entry opened relative to `folder`, checked to be the entry of that name itself.
Result<OwnedHandle> open_entry_itself(const OpenFolder& folder, const EntryName& name, ACCESS_MASK access,
                                      ULONG options = 0) {
  const auto opened = open_relative(folder_of(folder), name, access, FILE_OPEN, options | FILE_OPEN_FOR_BACKUP_INTENT);
  if (opened.status < 0) return fail(nt_error(opened.status));
  OwnedHandle entry(opened.handle);
  // A reparse point opened as itself is the link on Windows; any other handle must be the entry of
  // that name, not the target of a Unix symlink that Wine opened in its place.
  const bool link = kind_of(attributes_of(entry.get())) == FileKind::link;
  if (!link && !is_entry_itself(entry.get(), folder_of(folder), name)) return fail(link_left_text(shown(folder, name)));
  return entry;
}

}  // namespace

Result<OpenFolder> open_folder_following(const fs::path& path) {
  OwnedHandle folder(CreateFileW(extended_length_path(path).c_str(), folder_access, share_all, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (folder.get() == INVALID_HANDLE_VALUE) return fail(last_os_error());
  auto volume = volume_of(folder.get());
  if (!volume) return fail(std::move(volume).error());
  return checked_folder(std::move(folder), *volume);
}

Result<OpenFolder> open_folder(const fs::path& path) {
  // The folder is opened relative to its parent, which is opened with links followed: what is
  // checked is the last name alone, as open_subfolder checks it.
  const fs::path full = full_path(path);
  if (!full.has_filename() || is_root_folder(full)) return open_folder_following(full);
  auto parent = open_folder_following(full.parent_path());
  if (!parent) return fail(std::move(parent).error());
  return open_subfolder(*parent, full.filename().native());
}

Result<std::vector<EntryName>> list_entries(const OpenFolder& folder) {
  std::vector<EntryName> names;
  auto buffer = std::make_unique<std::uint64_t[]>(64 * 1024 / sizeof(std::uint64_t));
  auto info_class = FileIdBothDirectoryRestartInfo;
  for (;;) {
    if (!GetFileInformationByHandleEx(folder_of(folder), info_class, buffer.get(), 64 * 1024)) {
      const DWORD code = GetLastError();
      if (code == ERROR_NO_MORE_FILES) return names;
      return fail(os_error(static_cast<int>(code)));
    }
    info_class = FileIdBothDirectoryInfo;
    const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.get());
    for (;;) {
      const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") names.emplace_back(name);
      if (entry->NextEntryOffset == 0) break;
      entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(reinterpret_cast<const char*>(entry) +
                                                             entry->NextEntryOffset);
    }
  }
}

Result<EntryInfo> examine_entry(const OpenFolder& folder, const EntryName& name) {
  const auto opened =
      open_relative(folder_of(folder), name, FILE_READ_ATTRIBUTES, FILE_OPEN, FILE_OPEN_FOR_BACKUP_INTENT);
  if (opened.status < 0) return fail(nt_error(opened.status));
  const OwnedHandle entry(opened.handle);
  auto index = index_of(entry.get());
  if (!index) return fail(std::move(index).error());
  EntryInfo examined{kind_of(attributes_of(entry.get())), {folder.mount, *index}, folder.mount};
  // Under Wine a Unix symlink opens as its target: it is a link all the same.
  if (examined.kind != FileKind::link && !is_entry_itself(entry.get(), folder_of(folder), name))
    examined.kind = FileKind::link;
  return examined;
}

Result<OpenFolder> open_subfolder(const OpenFolder& parent, const EntryName& name) {
  const ULONG options = FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT;
  auto opened = open_relative(folder_of(parent), name, folder_access | DELETE, FILE_OPEN, options);
  if (opened.status == static_cast<NTSTATUS>(0xC0000043L))  // STATUS_SHARING_VIOLATION
    opened = open_relative(folder_of(parent), name, folder_access, FILE_OPEN, options);
  if (opened.status < 0) return fail(nt_error(opened.status));
  OwnedHandle folder(opened.handle);
  if (kind_of(attributes_of(folder.get())) == FileKind::link) return fail(os_error(ERROR_DIRECTORY));
  if (!is_entry_itself(folder.get(), folder_of(parent), name)) return fail(link_left_text(shown(parent, name)));
  return checked_folder(std::move(folder), parent.mount);
}

Result<OpenFolder> open_parent_folder(const OpenFolder&) { return fail(os_error(ERROR_NOT_SUPPORTED)); }

Result<void> delete_entry(const OpenFolder& folder, const EntryName& name) {
  auto entry = open_entry_itself(folder, name, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES);
  if (!entry) return fail(std::move(entry).error());
  return delete_through_handle(entry->get());
}

Result<void> delete_opened_folder(const OpenFolder&, const EntryName&, OpenFolder opened) {
  OwnedFile held = std::move(opened.handle);
  return delete_through_handle(handle_of(held));
}

Result<void> delete_folder(const fs::path&, OpenFolder opened) {
  OwnedFile held = std::move(opened.handle);
  return delete_through_handle(handle_of(held));
}

Result<OwnedFile> create_new_file_in(const OpenFolder& folder, const EntryName& name) {
  // FILE_CREATE fails on any entry of that name, a link included, and follows none.
  const auto opened = open_relative(folder_of(folder), name, GENERIC_WRITE | DELETE, FILE_CREATE,
                                    FILE_NON_DIRECTORY_FILE, FILE_SHARE_READ | FILE_SHARE_DELETE);
  if (opened.status < 0) return fail(nt_error(opened.status));
  return owned_file(opened.handle);
}

Result<void> move_entry(const OpenFolder& from_folder, const EntryName& from, const OpenFolder& to_folder,
                        const EntryName& to) {
  auto entry = open_entry_itself(from_folder, from, DELETE | FILE_READ_ATTRIBUTES);
  if (!entry) return fail(std::move(entry).error());
  const std::size_t size = sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t);
  auto buffer = std::make_unique<std::uint64_t[]>(size / sizeof(std::uint64_t) + 1);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.get());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = folder_of(to_folder);
  info->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
  std::copy(to.begin(), to.end(), info->FileName);
  // The native call: Wine's SetFileInformationByHandle refuses a name relative to RootDirectory.
  IO_STATUS_BLOCK io{};
  const NTSTATUS status =
      NtSetInformationFile(entry->get(), &io, info, static_cast<ULONG>(size), FileRenameInformation);
  if (status < 0) return fail(nt_error(status));
  return {};
}

Result<void> rename_in_folder(const OpenFolder& folder, const EntryName& from, const EntryName& to) {
  return move_entry(folder, from, folder, to);
}

}  // namespace vantorin::platform
