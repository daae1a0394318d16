#pragma once
// The file operations of an extraction, with operating-system errors as error values (renames are
// platform::rename_file).

#include "support/error.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace vantorin::payload {

// A file open for writing; closed at the end of its life if nobody closed it before.
struct OutputFile {
  std::intptr_t native = -1;  // the file descriptor, or the HANDLE value (-1 is invalid for both)
  OutputFile() = default;
  explicit OutputFile(std::intptr_t n) : native(n) {}
  OutputFile(OutputFile&& other) noexcept : native(other.native) { other.native = -1; }
  OutputFile& operator=(OutputFile&&) = delete;
  ~OutputFile();
};

// Creates one folder; a folder already there is no error, a file of that name is.
Result<void> make_folder(const std::filesystem::path& folder);
// Creates `folder` with every missing parent.
Result<void> create_folders(const std::filesystem::path& folder);

// Creates `path` for writing, emptying a file already there; either way it ends up with the
// permissions of a fresh file (on POSIX: executable).
Result<OutputFile> create_output_file(const std::filesystem::path& path);
// One write of the system: gives how many bytes it took. Interrupted writes are repeated.
Result<std::size_t> write_some(OutputFile& file, std::span<const std::uint8_t> bytes);
// Writes every byte; a write that takes none is "failed to write whole buffer".
Result<void> write_all(OutputFile& file, std::span<const std::uint8_t> bytes);
Result<void> close_output_file(OutputFile& file);

// Whether the file system finds anything (a file, a folder, a link) under `path`.
bool anything_at(const std::filesystem::path& path);
Result<void> delete_file(const std::filesystem::path& path);

}  // namespace vantorin::payload
