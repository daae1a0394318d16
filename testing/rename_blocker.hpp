#pragma once
// Keeps a file from taking another name, or another file from taking its name, while it can still
// be read and written: on Windows a handle that does not share deletion, elsewhere a file mounted
// over it (root only). `blocking()` tells whether it works here; `why_not` says why not.

#include "testing/sandbox.hpp"

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#endif

namespace vantorin::testing {

struct RenameBlocker {
  std::string why_not;
#ifdef _WIN32
  HANDLE handle = INVALID_HANDLE_VALUE;
  // `target` is created empty when it is not there; `scratch` is not needed here.
  RenameBlocker(const std::filesystem::path& target, const std::filesystem::path&) {
    if (!std::filesystem::exists(target)) write_file(target, "");
    handle = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) why_not = "CreateFileW failed";
  }
  ~RenameBlocker() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
#else
  std::filesystem::path mount_point;
  // A copy of `target` (empty when it is not there) at `scratch` is mounted over it.
  RenameBlocker(const std::filesystem::path& target, const std::filesystem::path& scratch) {
    write_file(scratch, std::filesystem::exists(target) ? read_file(target) : "");
    if (!std::filesystem::exists(target)) write_file(target, "");
    if (::mount(scratch.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0) {
      mount_point = target;
    } else {
      why_not = std::string("cannot bind-mount here: ") + std::strerror(errno);
    }
  }
  ~RenameBlocker() {
    if (!mount_point.empty()) ::umount2(mount_point.c_str(), MNT_DETACH);
  }
#endif
  RenameBlocker(const RenameBlocker&) = delete;
  RenameBlocker& operator=(const RenameBlocker&) = delete;
  bool blocking() const { return why_not.empty(); }
};

}  // namespace vantorin::testing
