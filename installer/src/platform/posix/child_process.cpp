/*
 * Starts child programs with their output and error streams on pipes, then reads from, waits for
 * or stops them. A ChildProcess holds the process id: `waited` marks it reaped, and
 * `ends_with_program` marks a child still listed with the program-children registry. Status checks
 * use waitid with WNOWAIT, which leaves the child unreaped and its id unreused. That way a listed
 * child is unlisted before wait_for_exit or the destructor frees its id with waitpid.
 */
#include "platform/child_process.hpp"

#include "platform/files.hpp"
#include "platform/os_error.hpp"
#include "platform/posix/descriptor.hpp"
#include "platform/posix/program_children.hpp"

#include <cerrno>
#include <csignal>
#include <thread>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

namespace vantorin::platform {
PipeReader::PipeReader(NativeHandle h) : handle(h) {}
PipeReader::PipeReader(PipeReader&& other) noexcept : handle(std::exchange(other.handle, -1)) {}
PipeReader::~PipeReader() {
  if (handle >= 0) ::close(handle);
}

ChildProcess::ChildProcess(NativeHandle h) : handle(h) {}
// The moved-from object gets handle -1, waited true and ends_with_program false, so its destructor
// and end_child leave the id alone.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : handle(std::exchange(other.handle, -1)),
      waited(std::exchange(other.waited, true)),
      ends_with_program(std::exchange(other.ends_with_program, false)) {}

namespace {
// Whether the child has ended, without reaping it (so its id stays ours); `block` waits for it.
Result<bool> child_ended(pid_t pid, bool block) {
  for (;;) {
    siginfo_t info{};
    // With WNOHANG and no ended child the call returns 0 with si_pid still 0 from the zeroed info,
    // so the comparison gives false. EINTR restarts the wait.
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | (block ? 0 : WNOHANG)) == 0) {
      return info.si_pid == pid;
    }
    if (errno != EINTR) return fail(last_os_error());
  }
}
}  // namespace

ChildProcess::~ChildProcess() {
  // Refusing ids of 0 and below keeps waitpid and kill from being given 0 or -1, which name groups
  // of processes rather than one child.
  if (handle <= 0 || waited) return;
  if (ends_with_program) {
    // Still running: it stays listed (and unreaped) for the end at exit.
    const auto ended = child_ended(handle, false);
    // An error from child_ended is treated like "still running": the child stays listed.
    if (!ended || !*ended) return;
    unlist_program_child(handle);
  }
  // A child nobody waited for is collected if it has ended, so it does not stay a zombie.
  ::waitpid(handle, nullptr, WNOHANG);
}

Result<PipedChild> start_piped_child(const std::filesystem::path& program,
                                     const std::vector<std::string>& args) {
  int out_fds[2], err_fds[2];
  // O_CLOEXEC keeps these pipe ends out of any program started later. The three descriptors given
  // to start_program_child are, in order, /dev/null and the two write ends.
  if (::pipe2(out_fds, O_CLOEXEC) != 0) return fail(last_os_error());
  OwnedFile out_read(out_fds[0]), out_write(out_fds[1]);
  if (::pipe2(err_fds, O_CLOEXEC) != 0) return fail(last_os_error());
  OwnedFile err_read(err_fds[0]), err_write(err_fds[1]);

  const int null_device = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null_device < 0) return fail(last_os_error());
  OwnedFile null_owned(null_device);
  auto pid = start_program_child(program, args, {null_device, descriptor_of(out_write), descriptor_of(err_write)});
  if (!pid) return fail(std::move(pid).error());
  // Only the read ends are released into the result. The write ends and /dev/null close when this
  // function returns, so read_pipe reaches end of file once the child's copies are closed.
  PipedChild child{ChildProcess(*pid), PipeReader(release(out_read)), PipeReader(release(err_read))};
  child.process.ends_with_program = true;
  return child;
}

Result<std::size_t> read_pipe(PipeReader& pipe, std::span<char> buffer) {
  for (;;) {
    const ssize_t got = ::read(pipe.handle, buffer.data(), buffer.size());
    // A result of 0 is end of file: every writer has closed its end.
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return fail(last_os_error());
  }
}

Result<bool> wait_for_end(ChildProcess& child, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto ended = child_ended(child.handle, false);
    // An error or "ended" returns at once; otherwise the loop polls every 10 ms until the
    // deadline. A zero limit checks once and returns false if the child still runs.
    if (!ended || *ended) return ended;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void end_child(ChildProcess& child) {
  // A reaped child is skipped, since its id may already belong to another process.
  if (child.waited || child.handle <= 0) return;
  if (child.ends_with_program) {
    end_program_child(child.handle);
  } else {
    ::kill(child.handle, SIGKILL);
  }
}

Result<std::uint32_t> wait_for_exit(ChildProcess& child) {
  if (child.ends_with_program) {
    // The blocking WNOWAIT wait comes first, so the child is unlisted only after it has ended but
    // still before waitpid frees its id.
    if (auto ended = child_ended(child.handle, true); !ended) return fail(std::move(ended).error());
    unlist_program_child(child.handle);
    child.ends_with_program = false;
  }
  int status = 0;
  for (;;) {
    if (::waitpid(child.handle, &status, 0) == child.handle) break;
    if (errno != EINTR) return fail(last_os_error());
  }
  child.waited = true;
  // A death by signal becomes 128 plus the signal number, as shells report it; for example SIGKILL
  // (9) gives 137.
  if (WIFSIGNALED(status)) return static_cast<std::uint32_t>(128 + WTERMSIG(status));
  return static_cast<std::uint32_t>(WEXITSTATUS(status));
}

}  // namespace vantorin::platform
