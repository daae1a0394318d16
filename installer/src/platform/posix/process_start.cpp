#include "platform/process_start.hpp"

#include "platform/os_error.hpp"
#include "platform/child_process.hpp"
#include "platform/files.hpp"
#include "platform/posix/program_children.hpp"
#include "platform/posix/spawn.hpp"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantorin::platform {

namespace fs = std::filesystem;

namespace {

// The null device as the three standard streams, "/" as the working folder, a clean signal mask,
// and a session of its own so that nothing of the caller's terminal reaches it: a child meant to
// outlive the program.
Result<pid_t> spawn_detached_hidden(const fs::path& program, const std::vector<std::string>& arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, "/");

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

  auto pid = spawn_program(program, arguments, &actions, &attributes);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

// A child doing the program's work: it ends with the program (program_children.hpp).
Result<std::uint32_t> run_hidden(const fs::path& program, const std::vector<std::string>& arguments) {
  const int null_device = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_device < 0) return fail(last_os_error());
  OwnedFile null_owned(null_device);
  auto pid = start_program_child(program, arguments, {null_device, null_device, null_device}, "/");
  if (!pid) return fail(std::move(pid).error());
  ChildProcess child(*pid);
  child.ends_with_program = true;
  return wait_for_exit(child);
}

Result<void> start_hidden(const fs::path& program, const std::vector<std::string>& arguments) {
  auto pid = spawn_detached_hidden(program, arguments);
  if (!pid) return fail(std::move(pid).error());
  return {};
}

}  // namespace vantorin::platform
