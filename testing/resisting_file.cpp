/*
 * Makes a file resist deletion while the object lives: on Windows a TestChild holds it open and
 * signals through a ".ready" file next to it, on Linux the file gets the immutable attribute.
 * release undoes either, and the destructor calls it.
 */
#include "testing/resisting_file.hpp"

#include "support/text.hpp"
#include "testing/sandbox.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace vantorin::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#ifndef _WIN32
bool set_immutable(const fs::path& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // The current flags are read first so only the immutable bit changes.
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}
#endif

ResistingFile::ResistingFile(fs::path file, const fs::path& test_process) : path(std::move(file)) {
  if (!fs::exists(path)) write_file(path, "held");
#ifdef _WIN32
  const fs::path ready = fs::path(path.native() + L".ready");
  holder = std::make_unique<TestChild>(test_process,
                                       std::vector<std::string>{"--hold-open", path_to_text(path), path_to_text(ready)});
  // The child creates the ready file once it holds the file; held tells whether that happened
  // within 10 seconds.
  held = poll_until([&] { return fs::exists(ready); }, 10s);
  std::error_code ec;
  // The ready file is removed quietly, errors ignored.
  fs::remove(ready, ec);
#else
  (void)test_process;
  held = set_immutable(path, true);
#endif
}

void ResistingFile::release() {
#ifdef _WIN32
  holder.reset();
#else
  // Clears the flag only when this object set it.
  if (held) set_immutable(path, false);
#endif
  // A second release is harmless because held is already false.
  held = false;
}

ResistingFile::~ResistingFile() { release(); }

}  // namespace vantorin::testing
