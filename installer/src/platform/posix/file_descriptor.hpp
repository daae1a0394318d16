#pragma once
// Small POSIX file helpers for the stand-in's own files (registry file, shortcut files).

#include "support/error.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace vantorin::platform {

// Closes the descriptor at the end of a scope.
struct FileDescriptor {
  int fd = -1;
  explicit FileDescriptor(int f) : fd(f) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();
};

Result<std::string> read_whole_file(const std::filesystem::path& file);
Result<> write_all(int fd, std::string_view bytes);
// Creates or truncates the file and writes the bytes to it.
Result<> replace_file_content(const std::filesystem::path& file, std::string_view bytes);

}  // namespace vantorin::platform
