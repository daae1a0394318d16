/*
 * Starts a program as a child process for a test, waits for it with a time limit, and ends it by
 * force if it is still running when its TestChild goes out of scope. On Windows it uses
 * CreateProcessW and keeps the process handle in `handle`; elsewhere it uses
 * platform::spawn_program and waitpid on `pid`. On POSIX, `wait` stores the exit code once the
 * child is reaped, so later waits and the destructor never wait on a pid already collected. The
 * free functions look up or kill a process by its id alone.
 */
#include "testing/test_child.hpp"

#include <stdexcept>

#ifdef _WIN32
#include "platform/windows/wide.hpp"
#include <windows.h>
#else
#include "platform/posix/spawn.hpp"
#include <cerrno>
#include <csignal>
#include <fstream>
#include <sys/wait.h>
#endif

namespace vantorin::testing {

namespace fs = std::filesystem;

#ifdef _WIN32

namespace {
std::wstring quote(const std::wstring& arg) {
  std::wstring out = L"\"";
  std::size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') { ++slashes; continue; }
    // A run of n backslashes before a quote becomes 2n+1 backslashes, which escapes the quote
    // itself. Before any other character the run is copied as it was.
    out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    out.push_back(c);
  }
  // Trailing backslashes are doubled so that the closing quote still ends the argument.
  out.append(slashes * 2, L'\\');
  return out + L"\"";
}
}  // namespace

TestChild::TestChild(const fs::path& program, const std::vector<std::string>& arguments) {
  // The program path is quoted as the first word because the child reads its argv[0] from this
  // command line.
  std::wstring command_line = quote(program.wstring());
  for (const auto& arg : arguments) command_line += L" " + quote(platform::wide(arg));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // No console at all: under Wine a console child gets a conhost process, which can outlive the
  // test and hold ctest's output pipe open.
  if (!CreateProcessW(program.wstring().c_str(), command_line.data(), nullptr, nullptr, FALSE,
                      DETACHED_PROCESS, nullptr, nullptr, &startup, &info)) {
    throw std::runtime_error("CreateProcessW failed for " + program.string());
  }
  // Only the process handle is used later, so the thread handle is closed right away.
  CloseHandle(info.hThread);
  pid = info.dwProcessId;
  // This handle is used by wait and the destructor, and it is closed only in the destructor.
  handle = reinterpret_cast<std::intptr_t>(info.hProcess);
}

TestChild::~TestChild() {
  HANDLE process = reinterpret_cast<HANDLE>(handle);
  // A zero timeout only polls. A child still running is terminated with exit code 1 and then given
  // up to 5 s to end before its handle is closed.
  if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process, 1);
    WaitForSingleObject(process, 5000);
  }
  CloseHandle(process);
}

std::optional<int> TestChild::wait(std::chrono::milliseconds timeout) {
  HANDLE process = reinterpret_cast<HANDLE>(handle);
  // A timeout and a failed wait both read as "not ended".
  if (WaitForSingleObject(process, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  return static_cast<int>(code);
}

bool process_running(std::uint32_t pid) {
  // SYNCHRONIZE is the only access a zero-time wait needs. An id that cannot be opened counts as
  // not running.
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!process) return false;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

void kill_process(std::uint32_t pid) {
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
  if (!process) return;
  TerminateProcess(process, 1);
  CloseHandle(process);
}

#else

TestChild::TestChild(const fs::path& program, const std::vector<std::string>& arguments) {
  const auto child = platform::spawn_program(program, arguments, nullptr, nullptr);
  if (!child) throw std::runtime_error("posix_spawn failed for " + program.string() + ": " + child.error().chain());
  pid = static_cast<std::uint32_t>(*child);
}

TestChild::~TestChild() {
  // A child already reaped by `wait` is skipped. Any other child gets SIGKILL and a blocking
  // waitpid, so no zombie is left behind.
  if (exit_code) return;
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  int status = 0;
  ::waitpid(static_cast<pid_t>(pid), &status, 0);
}

std::optional<int> TestChild::wait(std::chrono::milliseconds timeout) {
  if (exit_code) return exit_code;
  const bool ended = poll_until(
      [&] {
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child runs and -1 on error. Only the child's
        // own pid means it was reaped.
        if (::waitpid(static_cast<pid_t>(pid), &status, WNOHANG) != static_cast<pid_t>(pid)) return false;
        // Death by a signal maps to 128 plus the signal number, as shells report it. For example,
        // SIGKILL (9) gives 137.
        exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      },
      timeout);
  return ended ? exit_code : std::nullopt;
}

bool process_running(std::uint32_t pid) {
  // A missing /proc entry leaves `stat` empty, which reads as not running. The state letter sits
  // two characters after the last ')', and rfind is used because the command name in parentheses
  // may itself contain ')'.
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return false;
  // Z (zombie) and X (dead) both count as ended.
  return stat[close + 2] != 'Z' && stat[close + 2] != 'X';
}

void kill_process(std::uint32_t pid) {
  // The guard matters because kill with pid 0 would signal every process in the caller's process
  // group.
  if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

#endif

}  // namespace vantorin::testing
