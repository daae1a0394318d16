/*
 * Runs child programs on POSIX. run_captured opens two close-on-exec pipes and spawns the program
 * with standard input from /dev/null and its outputs on the pipes' write ends. It then closes its
 * own write ends, drains both pipes with poll until each ends, and reaps the child into an exit
 * code. start_program spawns with no file actions and does not wait.
 */
#include "update/child_run.hpp"

#include "platform/os_error.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vantorin::update {

namespace fs = std::filesystem;

namespace {

struct Pipe {
  int read = -1, write = -1;
  ~Pipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
};

Result<void> open_pipe(Pipe& p) {
  int fds[2];
  // O_CLOEXEC keeps the pipe ends out of other children; dup2 onto descriptors 1 and 2 gives the
  // child copies without that flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(platform::last_os_error());
  p.read = fds[0];
  p.write = fds[1];
  return {};
}

Result<pid_t> spawn(const fs::path& program, const std::vector<std::string>& arguments,
                    posix_spawn_file_actions_t* actions) {
  // argv[0] is the program path itself; argv points into argv_text, which stays alive across the
  // posix_spawn call.
  std::vector<std::string> argv_text{program.string()};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int code = posix_spawn(&pid, program.c_str(), actions, nullptr, argv.data(), environ);
  if (code != 0) return fail(platform::os_error(code));
  return pid;
}

// Reads both pipes until each reaches its end.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  std::array<pollfd, 2> fds{pollfd{out_fd, POLLIN, 0}, pollfd{err_fd, POLLIN, 0}};
  std::array<std::string*, 2> sinks{&out, &err};
  char buffer[16384];
  int open = 2;
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

Result<CapturedRun> run_captured(const fs::path& program, const std::vector<std::string>& arguments) {
  Pipe out, err;
  if (auto ok = open_pipe(out); !ok) return fail(ok.error());
  if (auto ok = open_pipe(err); !ok) return fail(ok.error());

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.write, 1);
  posix_spawn_file_actions_adddup2(&actions, err.write, 2);
  auto pid = spawn(program, arguments, &actions);
  posix_spawn_file_actions_destroy(&actions);
  if (!pid) return fail(std::move(pid).error());

  ::close(out.write);
  out.write = -1;
  ::close(err.write);
  err.write = -1;

  CapturedRun run;
  drain(out.read, err.read, run.out, run.err);
  int status = 0;
  while (::waitpid(*pid, &status, 0) < 0) {
    if (errno != EINTR) return fail(platform::last_os_error());
  }
  // A child ended by a signal reports 128 plus the signal number, so SIGKILL (9) gives 137.
  run.exit_code = WIFEXITED(status) ? static_cast<std::uint32_t>(WEXITSTATUS(status))
                                    : static_cast<std::uint32_t>(128 + WTERMSIG(status));
  return run;
}

Result<void> start_program(const fs::path& program) {
  auto pid = spawn(program, {}, nullptr);
  if (!pid) return fail(std::move(pid).error());
  return {};
}

}  // namespace vantorin::update
