/*
 * Named mutexes as lock files: each name maps to a file in the lock folder, and an exclusive flock
 * on it marks the name as taken. A later creation in another process finds the lock held and
 * reports already_exists, keeping its descriptor open until close_mutex. The lock lasts until the
 * descriptor that took it is closed.
 */
#include "platform/mutex.hpp"

#include "platform/environment.hpp"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace vantorin::platform {

namespace {

std::filesystem::path lock_folder() {
  for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const auto value = get_env(variable);
    // An unset or relative value is skipped. For example, with XDG_RUNTIME_DIR unset and
    // TMPDIR=/var/tmp, the folder is /var/tmp.
    if (value && std::filesystem::path(*value).is_absolute()) return *value;
  }
  return "/tmp";
}

// "Local\com.example.app" becomes "Local_com.example.app.lock".
std::string lock_file_name(std::string_view name) {
  std::string file(name);
  for (char& c : file) {
    if (c == '/' || c == '\\') c = '_';
  }
  return file + ".lock";
}

}  // namespace

MutexCreation create_named_mutex(std::string_view name) {
  const auto path = lock_folder() / lock_file_name(name);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return {};
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return {fd, false};
  const int code = errno;
  // Only a lock held elsewhere counts as existing. Any other flock error closes the file and
  // reports no mutex.
  if (code == EWOULDBLOCK) return {fd, true};
  ::close(fd);
  return {};
}

void close_mutex(MutexHandle handle) {
  if (handle != no_mutex) ::close(static_cast<int>(handle));
}

}  // namespace vantorin::platform
