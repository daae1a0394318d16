#include "testing/payload_running_app.hpp"

#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vantorin::testing {

#ifdef _WIN32

void start_waiting_app(RunningApp& app, const std::filesystem::path& exe) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
  // Only the write end is handed to the child; the read end stays the parent's alone.
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  startup.hStdInput = nullptr;
  std::wstring command = L"\"" + exe.wstring() + L"\" --wait";
  PROCESS_INFORMATION info{};
  const BOOL started = CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
  // The parent closes its copy of the write end before reading, so the read loop sees the pipe end
  // once the child exits without a newline instead of waiting forever.
  CloseHandle(write_end);
  if (!started) {
    CloseHandle(read_end);
    throw std::runtime_error("CreateProcessW failed: " + std::to_string(GetLastError()));
  }
  CloseHandle(info.hThread);
  app.process = reinterpret_cast<std::intptr_t>(info.hProcess);
  char c = 0;
  DWORD got = 0;
  // Reads byte by byte up to the first '\n'; a failed or empty read also ends the wait, so a child
  // that dies early does not hang the test.
  while (ReadFile(read_end, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
  }
  CloseHandle(read_end);
}

RunningApp::~RunningApp() {
  // -1 marks a RunningApp that never got a process.
  if (process == -1) return;
  const auto h = reinterpret_cast<HANDLE>(process);
  TerminateProcess(h, 1);
  // Waits at most 10 seconds for the killed process before the handle is closed.
  WaitForSingleObject(h, 10000);
  CloseHandle(h);
}

#else

void start_waiting_app(RunningApp& app, const std::filesystem::path& exe) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    ::execl(exe.c_str(), exe.c_str(), "--wait", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  app.process = pid;
  char c = 0;
  // Same wait as on Windows: newline, end of output or error ends it.
  while (::read(fds[0], &c, 1) == 1 && c != '\n') {
  }
  ::close(fds[0]);
}

RunningApp::~RunningApp() {
  if (process == -1) return;
  ::kill(static_cast<pid_t>(process), SIGKILL);
  // Waiting after SIGKILL reaps the child so it does not linger as a zombie.
  int status = 0;
  ::waitpid(static_cast<pid_t>(process), &status, 0);
}

#endif

}  // namespace vantorin::testing
