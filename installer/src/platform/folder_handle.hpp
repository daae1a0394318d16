#pragma once
// Folders worked on through an open handle rather than by path. A folder is opened once, without
// following a link; its entries are listed, examined, opened, created, renamed and deleted relative
// to that handle, so that a folder renamed and replaced by a link after it was looked at is found as
// what it is now (a link, left unentered), and depth costs nothing: no call takes a long path.

#include "platform/files.hpp"
#include "support/error.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace vantorin::platform {

// One name inside a folder (no separators), in the system's own form.
using EntryName = std::filesystem::path::string_type;

// An open folder: its handle (a descriptor, or a HANDLE opened with DELETE access so that the
// folder can be deleted through it), its identity and the mount it lies on, both read from that
// handle. `mount` is the mount's id natively (a bind mount of a folder of the same device has its
// own) and the volume's serial number on Windows: a subfolder whose mount differs is another volume.
struct OpenFolder {
  OwnedFile handle;
  FileIdentity identity;
  std::uint64_t mount = 0;
};

// What an entry is, the entry itself and not what a link at that name leads to: `identity` is the
// entry's own (a link's, natively), `mount` as for OpenFolder.
struct EntryInfo {
  FileKind kind = FileKind::unreadable;
  FileIdentity identity;
  std::uint64_t mount = 0;
};

// Opens the folder at `path` without following a link at its last name. A link there (on Windows any
// reparse point; under Wine a Unix symlink, whose handle would be its target's) or anything that is
// not a folder is refused, with an error of the not-found kind when nothing is there.
Result<OpenFolder> open_folder(const std::filesystem::path& path);

// The names of the folder's entries ("." and ".." left out), in the order the system gives.
Result<std::vector<EntryName>> list_entries(const OpenFolder& folder);

// The entry `name` of the folder, examined without following it.
Result<EntryInfo> examine_entry(const OpenFolder& folder, const EntryName& name);

// Opens the subfolder `name` of `parent` without following a link: refused when the entry is not a
// folder, a link put in its place included. The caller compares the identity with what it examined,
// to notice a folder swapped in between.
Result<OpenFolder> open_subfolder(const OpenFolder& parent, const EntryName& name);

// Reopens the folder that holds `folder` through its ".." entry, for walks deeper than the handles a
// process may keep open: the caller compares the identity with the one it had. Only where
// `parent_folder_reopens` holds; elsewhere every level's handle stays open (Windows allows millions).
inline constexpr bool parent_folder_reopens =
#ifdef _WIN32
    false;
#else
    true;
#endif
Result<OpenFolder> open_parent_folder(const OpenFolder& folder);

// Deletes the entry `name` of the folder as itself: a file, a link (never what it leads to), or an
// empty folder. Under Wine, where every handle on a Unix symlink is its target's, such a link is
// refused and left, and its target is not touched. An entry already gone gives the not-found kind.
Result<void> delete_entry(const OpenFolder& folder, const EntryName& name);

// Deletes the empty subfolder `name` of `parent` that `opened` holds, through that handle where the
// system deletes through handles; natively the name is removed as an empty folder only.
Result<void> delete_opened_folder(const OpenFolder& parent, const EntryName& name, OpenFolder opened);

// Deletes the empty folder that `opened` holds, opened at `path` by open_folder: through its handle
// on Windows; natively the empty folder still at `path`, when it has the identity that was opened.
Result<void> delete_folder(const std::filesystem::path& path, OpenFolder opened);

// Creates the file `name` in the folder, which must not have anything of that name yet (a link, even
// a broken one, counts), open for writing, never following a link: an existing entry is an error.
// The new file has the permissions of a fresh file (natively: executable).
Result<OwnedFile> create_new_file_in(const OpenFolder& folder, const EntryName& name);

// Renames the entry `from` of the folder to `to` in the same folder, replacing an entry already named
// `to` in one step; returns once the new name is on the disk. The entry is moved as itself: a link is
// renamed as the link (under Wine a Unix symlink, reachable only as its target, is refused).
Result<void> rename_in_folder(const OpenFolder& folder, const EntryName& from, const EntryName& to);
// The same into another folder of the same volume.
Result<void> move_entry(const OpenFolder& from_folder, const EntryName& from, const OpenFolder& to_folder,
                        const EntryName& to);

}  // namespace vantorin::platform
