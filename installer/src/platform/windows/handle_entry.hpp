#pragma once
// What the Windows file code does with an entry once it holds a handle on it: tell whether the
// handle is the entry itself, and delete through it.

#include "platform/folder_handle.hpp"
#include "support/error.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <windows.h>

namespace vantorin::platform {

// The handle's path below its volume's root ("\users\ana\x"), as the file system gives it.
std::optional<std::wstring> name_on_volume(HANDLE handle);

// Whether `entry`, opened with FILE_OPEN_REPARSE_POINT by the name `name` relative to `folder`, is the
// entry of that name itself. Windows gives the entry there; Wine gives the target of a Unix symlink,
// which lies under another name or in another folder, so the two handles' names are compared.
bool is_entry_itself(HANDLE entry, HANDLE folder, std::wstring_view name);

// The text of the refusal for a link that this system reaches only through its target.
std::string link_left_text(std::string_view shown_name);

// Opens the folder at `path` with links followed, for work on one of its entries.
Result<OpenFolder> open_folder_following(const std::filesystem::path& path);

// Marks the open entry (held with DELETE access) for deletion, ignoring a read-only attribute; a
// folder goes only when it is empty.
Result<void> delete_through_handle(HANDLE entry);

}  // namespace vantorin::platform
