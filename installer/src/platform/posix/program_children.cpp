#include "platform/posix/program_children.hpp"

#include "platform/os_error.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <linux/close_range.h>
#include <mutex>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vantorin::platform {

namespace {

// A fixed table, so that a signal handler can read it: a few working children run at a time. A
// child that finds no free slot still ends with the program through its parent-death signal.
constexpr std::size_t slot_count = 256;
std::atomic<pid_t> slots[slot_count];

constexpr std::array<int, 6> fatal_signals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGABRT};

extern "C" void end_at_exit() { end_program_children(); }

// The handler runs once (SA_RESETHAND), ends the children, then lets the signal do what it would
// have done (SA_NODEFER: raised again at once, with the default action).
extern "C" void end_on_fatal_signal(int sig) {
  end_program_children();
  ::raise(sig);
}

// Registered with the first child: the end at exit, and the handler for each fatal signal that
// still has its default action (one the program or a library ignores or handles stays so).
void watch_program_end() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::atexit(end_at_exit);
    for (const int sig : fatal_signals) {
      struct sigaction current {};
      if (::sigaction(sig, nullptr, &current) != 0) continue;
      if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
      struct sigaction ours {};
      ours.sa_handler = end_on_fatal_signal;
      ours.sa_flags = SA_RESETHAND | SA_NODEFER;
      sigemptyset(&ours.sa_mask);
      ::sigaction(sig, &ours, nullptr);
    }
  });
}

void list_program_child(pid_t pid) {
  for (auto& slot : slots) {
    pid_t empty = 0;
    if (slot.compare_exchange_strong(empty, pid)) return;
  }
}

// Between fork and exec only async-signal-safe calls: everything is prepared before the fork.
[[noreturn]] void become_program(char* const* argv, const std::array<int, 3>& streams, const char* folder,
                                 pid_t parent, int status_fd) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);  // the parent is already gone
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  for (const int sig : fatal_signals) ::sigaction(sig, &defaults, nullptr);
  for (int fd = 0; fd < 3; ++fd) {
    if (streams[fd] == fd) {
      ::fcntl(fd, F_SETFD, 0);
    } else if (::dup2(streams[fd], fd) < 0) {
      const int error = errno;
      (void)!::write(status_fd, &error, sizeof error);
      ::_exit(127);
    }
  }
  // Nothing else of ours reaches the program, also descriptors opened without O_CLOEXEC; the status
  // pipe closes with the exec.
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  if (folder && ::chdir(folder) != 0) {
    const int error = errno;
    (void)!::write(status_fd, &error, sizeof error);
    ::_exit(127);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(argv[0], argv, environ);
  const int error = errno;
  (void)!::write(status_fd, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

Result<pid_t> start_program_child(const std::filesystem::path& program,
                                  const std::vector<std::string>& arguments,
                                  const std::array<int, 3>& streams, const std::filesystem::path& folder) {
  watch_program_end();
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string folder_text = folder.string();

  int status[2];
  if (::pipe2(status, O_CLOEXEC) != 0) return fail(last_os_error());
  // No signal handler of ours may run in the child before its exec: every signal stays blocked
  // across the fork, and the child restores the defaults before it unblocks them.
  sigset_t all, previous;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) become_program(argv.data(), streams, folder_text.empty() ? nullptr : folder_text.c_str(), parent, status[1]);
  const int fork_error = errno;
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ::close(status[1]);
  if (pid < 0) {
    ::close(status[0]);
    return fail(os_error(fork_error));
  }
  ::setpgid(pid, pid);  // also here, so that the group exists whichever side runs first
  int child_error = 0;
  ssize_t got;
  do {
    got = ::read(status[0], &child_error, sizeof child_error);
  } while (got < 0 && errno == EINTR);
  ::close(status[0]);
  if (got == static_cast<ssize_t>(sizeof child_error)) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return fail(os_error(child_error));
  }
  list_program_child(pid);
  return pid;
}

void unlist_program_child(pid_t pid) {
  for (auto& slot : slots) {
    pid_t listed = pid;
    if (slot.compare_exchange_strong(listed, 0)) return;
  }
}

void end_program_child(pid_t pid) {
  if (pid <= 0) return;
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);  // also when it left its group
}

void end_program_children() {
  for (auto& slot : slots) end_program_child(slot.load());
}

}  // namespace vantorin::platform
