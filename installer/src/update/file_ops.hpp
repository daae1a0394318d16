#pragma once
// The file operations of the self-update and of the settings file, with the system's own error
// texts ("<message> (os error N)").

#include "support/error.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace vantorin::update {

// Renames within one volume (never copies); on Windows an existing `to` is not replaced.
Result<void> rename_file(const std::filesystem::path& from, const std::filesystem::path& to);

// The whole content of a file (a missing file gives an error of the not-found kind).
Result<std::string> read_file_bytes(const std::filesystem::path& file);

// Creates the file or replaces its content with `bytes`.
Result<void> write_file_bytes(const std::filesystem::path& file, std::string_view bytes);

// Creates the folder and every missing parent; an existing folder is fine.
Result<void> create_folders(const std::filesystem::path& folder);

}  // namespace vantorin::update

namespace vantorin::update {
// Lets a downloaded file be started as a program (POSIX: the execute bits; Windows: nothing to do).
void make_startable(const std::filesystem::path& file);
}  // namespace vantorin::update
