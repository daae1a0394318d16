#include "platform/child_process.hpp"

#include "platform/os_error.hpp"
#include "platform/posix/spawn.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

namespace vantorin::platform {
namespace {

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  int release() { return std::exchange(fd, -1); }
};

struct FileActions {
  posix_spawn_file_actions_t actions;
  FileActions() { posix_spawn_file_actions_init(&actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

}  // namespace

PipeReader::PipeReader(NativeHandle h) : handle(h) {}
PipeReader::PipeReader(PipeReader&& other) noexcept : handle(std::exchange(other.handle, -1)) {}
PipeReader::~PipeReader() {
  if (handle >= 0) ::close(handle);
}

ChildProcess::ChildProcess(NativeHandle h) : handle(h) {}
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : handle(std::exchange(other.handle, -1)), waited(std::exchange(other.waited, true)) {}
ChildProcess::~ChildProcess() {
  // A child nobody waited for is collected if it has ended, so it does not stay a zombie.
  if (handle > 0 && !waited) ::waitpid(handle, nullptr, WNOHANG);
}

Result<PipedChild> start_piped_child(const std::filesystem::path& program,
                                     const std::vector<std::string>& args) {
  int out_fds[2], err_fds[2];
  if (::pipe2(out_fds, O_CLOEXEC) != 0) return fail(last_os_error());
  Fd out_read{out_fds[0]}, out_write{out_fds[1]};
  if (::pipe2(err_fds, O_CLOEXEC) != 0) return fail(last_os_error());
  Fd err_read{err_fds[0]}, err_write{err_fds[1]};

  FileActions files;
  posix_spawn_file_actions_addopen(&files.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&files.actions, out_write.fd, 1);
  posix_spawn_file_actions_adddup2(&files.actions, err_write.fd, 2);
  // Nothing else of ours reaches the child, also descriptors opened without O_CLOEXEC.
  posix_spawn_file_actions_addclosefrom_np(&files.actions, 3);

  auto pid = spawn_program(program, args, &files.actions, nullptr);
  if (!pid) return fail(std::move(pid).error());
  return PipedChild{ChildProcess(*pid), PipeReader(out_read.release()),
                    PipeReader(err_read.release())};
}

Result<std::size_t> read_pipe(PipeReader& pipe, std::span<char> buffer) {
  for (;;) {
    const ssize_t got = ::read(pipe.handle, buffer.data(), buffer.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return fail(last_os_error());
  }
}

Result<std::uint32_t> wait_for_exit(ChildProcess& child) {
  int status = 0;
  for (;;) {
    if (::waitpid(child.handle, &status, 0) == child.handle) break;
    if (errno != EINTR) return fail(last_os_error());
  }
  child.waited = true;
  if (WIFSIGNALED(status)) return static_cast<std::uint32_t>(128 + WTERMSIG(status));
  return static_cast<std::uint32_t>(WEXITSTATUS(status));
}

}  // namespace vantorin::platform
