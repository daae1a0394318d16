#pragma once
// The rules of a ";"-separated folder list such as the user Path value. An entry names a folder
// when, both being complete paths that exist, they open the same folder (platform::file_identity).
// Otherwise when the two are alike after trimming white space and trailing "\" or "/", or both are
// complete paths that the system makes into the same full path (platform::full_path: "/" for "\",
// doubled separators, a trailing dot or blank, an 8.3 name of an existing folder are spellings of
// it); either way without regard to case as NTFS has it, the simple one-to-one upper-casing (so
// "C:\Apps\İ" and "C:\Apps\i̇" are two folders). Environment references ("%…%") are not expanded.

#include <optional>
#include <string>
#include <string_view>

namespace vantorin::integration {

// Whether a (non-blank) entry names the folder.
bool path_entry_matches(std::string_view entry, std::string_view folder);
// Whether a removal of the folder keeps the entry: it is not blank and does not match.
bool keep_path_entry(std::string_view entry, std::string_view folder);
// The list with the folder appended, or none when it is already in it.
std::optional<std::string> path_with_entry(std::string_view current, std::string_view folder);
// The list without the folder (and without blank entries), or none when the folder is not in it.
std::optional<std::string> path_without_entry(std::string_view current, std::string_view folder);

}  // namespace vantorin::integration
