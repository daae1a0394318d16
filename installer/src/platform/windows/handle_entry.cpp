/*
 * Deletes and identifies file-system entries through handles that are already open on them.
 * name_on_volume asks the file system for a handle's path below its volume root, growing its
 * buffer on demand. is_entry_itself checks that path against the folder's path plus the expected
 * name, using ordinal comparison that ignores case. delete_through_handle first tries the extended
 * disposition with POSIX semantics and read-only ignored. When that is refused, it falls back to
 * the classic disposition, which clears the read-only attribute itself and restores it if deletion
 * still fails.
 */
#include "platform/windows/handle_entry.hpp"

#include "platform/os_error.hpp"

#include <fmt/format.h>

#include <memory>
#include <vector>

namespace vantorin::platform {

namespace {

// mingw-w64 hides these behind a _WIN32_WINNT test that never holds.
constexpr auto file_disposition_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr ULONG disposition_delete = 0x1;
constexpr ULONG disposition_posix_semantics = 0x2;
constexpr ULONG disposition_ignore_readonly = 0x10;
struct DispositionInfoEx {
  ULONG flags;
};

// Ordinal, case-insensitive comparison: no locale rules apply, so the result depends only on the
// two names' characters.
bool same_name(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// Marks an open file for deletion the classic way, clearing a read-only attribute first through the
// handle (and putting it back when the deletion is refused).
bool delete_with_classic_disposition(HANDLE file) {
  FILE_BASIC_INFO basic{};
  // A failed attribute query counts as not read-only, so nothing is changed or restored in that
  // case.
  const bool read_only = GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) &&
                         (basic.FileAttributes & FILE_ATTRIBUTE_READONLY);
  if (read_only) {
    FILE_BASIC_INFO writable = basic;
    writable.FileAttributes &= ~FILE_ATTRIBUTE_READONLY;
    SetFileInformationByHandle(file, FileBasicInfo, &writable, sizeof writable);
  }
  FILE_DISPOSITION_INFO info{TRUE};
  const bool deleted = SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof info);
  // The original attributes go back only when deletion was refused; on success the file is going
  // anyway.
  if (!deleted && read_only) SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
  return deleted;
}

}  // namespace

std::optional<std::wstring> name_on_volume(HANDLE handle) {
  // Most names fit the first buffer; a longer one says how much it needs.
  std::vector<std::uint64_t> buffer(512 / sizeof(std::uint64_t));
  for (;;) {
    // The buffer is held as 64-bit words so that the FILE_NAME_INFO view placed over it is
    // suitably aligned.
    const auto room = static_cast<DWORD>(buffer.size() * sizeof(std::uint64_t));
    auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
    // FileNameLength counts bytes, so it is divided by the size of wchar_t; the length, not a
    // terminator, bounds the copy.
    if (GetFileInformationByHandleEx(handle, FileNameInfo, info, room))
      return std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t));
    // Any other error, or a buffer already at 64 KiB, ends the search with no name.
    if (GetLastError() != ERROR_MORE_DATA || room >= 64 * 1024) return std::nullopt;
    const std::size_t needed = sizeof(FILE_NAME_INFO) + info->FileNameLength;
    // Grows to at least twice its size and at least one word past the reported need. Example: 64
    // words (512 bytes) and a 1000-byte name need about 127 words, so it becomes 128.
    buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed / sizeof(std::uint64_t) + 1));
  }
}

bool is_entry_itself(HANDLE entry, HANDLE folder, std::wstring_view name) {
  const auto entry_name = name_on_volume(entry);
  const auto folder_name = name_on_volume(folder);
  // Without both names nothing can be shown, so the entry is treated as not being itself.
  if (!entry_name || !folder_name) return false;
  std::wstring_view parent = *folder_name;
  // A root folder's name ends in a backslash, which is dropped so that the separator check below
  // also works at the root.
  if (parent.ends_with(L'\\')) parent.remove_suffix(1);
  const std::wstring_view reached = *entry_name;
  // Example: folder \a and name x. The entry must be exactly \a\x: 4 characters (2 + 1 + 1), with
  // the backslash at index 2.
  return reached.size() == parent.size() + 1 + name.size() && reached[parent.size()] == L'\\' &&
         same_name(reached.substr(0, parent.size()), parent) && same_name(reached.substr(parent.size() + 1), name);
}

std::string link_left_text(std::string_view shown_name) {
  // The shown name is inserted at the front of a fixed Portuguese message.
  return fmt::format("{} é um link que este sistema só alcança pelo destino; o link fica e o destino não é tocado",
                     shown_name);
}

Result<void> delete_through_handle(HANDLE entry) {
  DispositionInfoEx info{disposition_delete | disposition_posix_semantics | disposition_ignore_readonly};
  if (SetFileInformationByHandle(entry, file_disposition_info_ex, &info, sizeof info)) return {};
  const DWORD refused = GetLastError();
  // POSIX semantics are not implemented everywhere (Wine, FAT volumes, older systems).
  if (refused == ERROR_DIR_NOT_EMPTY) return fail(os_error(static_cast<int>(refused)));
  // Any other refusal is retried with the classic disposition, and the error reported then comes
  // from that fallback.
  if (delete_with_classic_disposition(entry)) return {};
  return fail(last_os_error());
}

}  // namespace vantorin::platform
