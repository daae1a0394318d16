#pragma once
// File-system operations that installations and removals rest on. On Windows a path past the
// classic 260-character limit is used in its extended-length form, except by make_folder,
// create_output_file, anything_at and is_file, which take the path as given.

#include "support/error.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantorin::platform {

// What a path is, without following a link: a symbolic link, a junction and on Windows every other
// reparse point, whatever its tag (a cloud placeholder, a link kind the program does not know), is
// `link`, never `directory`.
enum class FileKind { unreadable, directory, link, other };

FileKind file_kind(const std::filesystem::path& path);

// Which file or folder a path opens, links followed: the volume's serial number and the file's index
// on it (Windows), or the device and inode (POSIX). Two spellings of one folder, a link and its
// target, a bind mount and its source all have one identity.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// None when nothing can be opened at the path.
std::optional<FileIdentity> file_identity(const std::filesystem::path& path);

// The path made full as the system makes it before it opens anything, without a trailing separator
// (except a root's): on Windows GetFullPathNameW (separators folded, "." and ".." resolved, trailing
// dots and blanks of the last name dropped), then the short (8.3) names of the part that exists
// expanded; elsewhere the absolute path, lexically normal. Links are not resolved.
std::filesystem::path full_path(const std::filesystem::path& path);

// Whether the path names a folder from a root on its own: "X:\…" or "\\server\share\…" on Windows
// ("\\?\" and "\\.\" forms are not), "/…" elsewhere.
bool is_complete_path(const std::filesystem::path& path);

// Whether the complete path names a root: a drive ("C:\"), a share ("\\server\share") or "/".
bool is_root_folder(const std::filesystem::path& path);

// Whether something that is not a folder is at the path (links followed; on Windows an application
// execution alias, a reparse point that cannot be followed like a link, counts as a file).
bool is_file(const std::filesystem::path& path);

// The full paths of the folder's entries ("." and ".." left out), in the order the system gives.
Result<std::vector<std::filesystem::path>> list_folder(const std::filesystem::path& folder);

// Deletes a file, or a link itself (never what it points to). On Windows a read-only file is
// deleted too; a file that another process holds open without delete sharing is not. Under Wine,
// where every handle on a Unix symlink is its target, a link cannot be deleted as itself: it is
// refused and left, and its target is not touched.
Result<void> delete_file(const std::filesystem::path& path);

// Removes a folder when it is empty (a link in its place is refused as under delete_file).
Result<void> remove_empty_folder(const std::filesystem::path& folder);

// What a rename does when something already has the new name.
enum class IfExists { fail, replace };

// Renames within one volume (never copies), and returns once the new name is on the disk. With
// `replace`, a file already named `to` is replaced in one step: at every moment the name holds
// either the old file or the new one. A running executable's file can take a new name. A link is
// renamed as itself; under Wine one that is reached only through its target is refused, as under
// delete_file, so a user's file it points at never moves.
Result<void> rename_file(const std::filesystem::path& from, const std::filesystem::path& to,
                         IfExists if_exists);

// Copies a file over another one: an existing destination is replaced in one step, once the copy
// (written beside it as "<to>.new", a file created new there) is complete, so it holds either its
// old content or the whole copy; a link at the destination is replaced as the link. (The mingw runtime's std::filesystem::copy_file refuses to replace, whatever its options
// say, and reports success on a full disk.)
Result<void> copy_file_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Creates `path`, which must not exist yet (anything at the name, a link included, is refused and
// never followed), with `bytes` as its whole content, and flushes it to the disk before closing it,
// so that a full disk shows here and not after a later rename. A failure may leave a partial file
// behind: the caller deletes it.
Result<void> write_new_file(const std::filesystem::path& path, std::string_view bytes);

// Creates one folder; a folder already there is no error, a file of that name is.
Result<void> make_folder(const std::filesystem::path& folder);
// Creates one new folder, readable only by its owner where the system has such modes: true when it
// was made, false when anything (a folder, a file, a link, even a broken one) already has the name,
// which is then left as it is.
Result<bool> create_new_folder(const std::filesystem::path& folder);
// Creates `folder` with every missing parent.
Result<void> create_folders(const std::filesystem::path& folder);

// Whether the file system finds anything (a file, a folder, a link) under `path`.
bool anything_at(const std::filesystem::path& path);

// An open file; closed at the end of its life if nobody closed it before.
struct OwnedFile {
  std::intptr_t native = -1;  // the file descriptor, or the HANDLE value (-1 is invalid for both)
  OwnedFile() = default;
  explicit OwnedFile(std::intptr_t n) : native(n) {}
  OwnedFile(OwnedFile&& other) noexcept : native(other.native) { other.native = -1; }
  OwnedFile& operator=(OwnedFile&&) = delete;
  ~OwnedFile();
};

// Makes the name free for a new file: an entry there (a file, a link, a hard link) is deleted as
// itself, never opened or followed; nothing there is no error, a folder there is one. Under Wine a
// link it cannot delete as itself is refused (delete_file), and its target is not touched.
Result<void> clear_file_name(const std::filesystem::path& path);

// Creates `path` new for writing, with the permissions of a fresh program (on POSIX: executable):
// an entry already at the name is cleared first (clear_file_name), and the file is opened
// exclusively without following a link, so nothing that takes the name meanwhile is written to.
Result<OwnedFile> create_output_file(const std::filesystem::path& path);
// Opens an existing file for reading (links followed: what is read is what the path leads to).
Result<OwnedFile> open_file_for_reading(const std::filesystem::path& path);
// Writes what the system still buffers for the file to the disk: a full disk shows here at the latest.
Result<void> flush_file(OwnedFile& file);
// One write of the system: gives how many bytes it took. Interrupted writes are repeated.
Result<std::size_t> write_some(OwnedFile& file, std::span<const std::uint8_t> bytes);
// Writes every byte; a write that takes none is "failed to write whole buffer".
Result<void> write_all(OwnedFile& file, std::span<const std::uint8_t> bytes);
Result<void> write_all(OwnedFile& file, std::string_view bytes);
Result<void> close_file(OwnedFile& file);
// Reads up to `out.size()` bytes from `position` of a file open for reading; fewer only at the
// end of the file.
Result<std::size_t> read_at(const OwnedFile& file, std::uint64_t position, std::span<std::uint8_t> out);

// The whole content of a file (a missing file gives an error of the not-found kind).
Result<std::string> read_file_bytes(const std::filesystem::path& file);
// Creates the file or replaces its content with `bytes`.
Result<void> write_file_bytes(const std::filesystem::path& file, std::string_view bytes);

// Lets a file be started as a program (POSIX: the execute bits; Windows: nothing to do).
void make_startable(const std::filesystem::path& file);

// Windows: the "\\?\" form (UNC paths as "\\?\UNC\…") of a path of 248 characters or more, the
// limit of the folder calls (file calls stop at 260), made absolute with backslashes; shorter paths,
// and every path elsewhere, come back unchanged.
std::filesystem::path extended_length_path(const std::filesystem::path& path);

}  // namespace vantorin::platform
