#pragma once
// A file that resists deletion while it lives: on Windows another process holds it open without
// delete sharing; on Linux, where an open file can be deleted, it is made immutable (which needs
// the right to change that flag: without it `held` stays false and the test must skip).

#include "testing/test_child.hpp"

#include <filesystem>
#include <memory>

namespace vantorin::testing {

struct ResistingFile {
  std::filesystem::path path;
  std::unique_ptr<TestChild> holder;
  bool held = false;

  // Writes the file (creating its folders) unless it exists, and makes it resist. `test_process` is the integration
  // tests' stand-in process (Windows: it holds the file open).
  ResistingFile(std::filesystem::path file, const std::filesystem::path& test_process);
  // Lets the file go: it can be deleted from then on.
  void release();
  ~ResistingFile();
  ResistingFile(const ResistingFile&) = delete;
  ResistingFile& operator=(const ResistingFile&) = delete;
};

#ifndef _WIN32
// Sets or clears the immutable attribute of a file or folder, which stops even root from changing
// or deleting it, or from creating files in the folder. False when the file system or the rights
// do not allow it.
bool set_immutable(const std::filesystem::path& path, bool on);
#endif

}  // namespace vantorin::testing
