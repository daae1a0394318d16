#pragma once
// Files an installation makes inside its open folder: each one made new relative to the folder's
// handle, so nothing at a name (a link, a hard link to someone's file) is ever written through, and a
// folder swapped after it was opened is not written into.

#include "platform/files.hpp"
#include "platform/folder_handle.hpp"
#include "support/error.hpp"

#include <filesystem>

namespace vantorin::platform {

// Frees the name for a new file: an entry there (a file, a link, a hard link) is deleted as itself,
// never opened or followed; nothing there is no error, a folder there is one.
Result<void> clear_entry_name(const OpenFolder& folder, const EntryName& name);

// Creates `name` in the folder new for writing, after clearing the name (clear_entry_name); the
// file is opened exclusively, without following a link.
Result<OwnedFile> create_file_in(const OpenFolder& folder, const EntryName& name);

// Copies the file `from` into the folder as `name`: written whole under "<name>.new" (made new),
// flushed to the disk, then renamed over `name` in one step, so `name` holds its old content or the
// whole copy. A failure deletes the partial copy.
Result<void> copy_file_into(const std::filesystem::path& from, const OpenFolder& folder, const EntryName& name);

}  // namespace vantorin::platform
