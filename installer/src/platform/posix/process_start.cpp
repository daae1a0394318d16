#include "platform/process_start.hpp"

#include "platform/os_error.hpp"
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
// and (when asked) a session of its own so that nothing of the caller's terminal reaches it.
Result<pid_t> spawn_hidden(const fs::path& program, const std::vector<std::string>& arguments,
                           bool own_session) {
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
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (own_session) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attributes, flags);

  auto pid = spawn_program(program, arguments, &actions, &attributes);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

Result<std::uint32_t> run_hidden(const fs::path& program, const std::vector<std::string>& arguments) {
  auto pid = spawn_hidden(program, arguments, false);
  if (!pid) return fail(std::move(pid).error());
  int status = 0;
  while (::waitpid(*pid, &status, 0) < 0) {
    if (errno != EINTR) return fail(last_os_error());
  }
  if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
  return static_cast<std::uint32_t>(128 + WTERMSIG(status));
}

Result<void> start_hidden(const fs::path& program, const std::vector<std::string>& arguments) {
  auto pid = spawn_hidden(program, arguments, true);
  if (!pid) return fail(std::move(pid).error());
  return {};
}

}  // namespace vantorin::platform
