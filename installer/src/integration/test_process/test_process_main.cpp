// A stand-in for the application and for taskkill in the integration tests. Copied as
// vantorin.exe it runs until it is ended; copied as taskkill.exe it records its arguments.
//
//   (no arguments)                 wait until ended
//   --ignore-term RECORD [IDFILE]  wait; each SIGTERM appends "TERM" to RECORD instead of ending;
//                                  with IDFILE, first start a copy of itself (no arguments) and
//                                  write its id there
//   --hold-mutex NAME READY        take the single-instance name, create READY, wait
//   --hold-mutex-for NAME MS READY take the name, create READY, end after MS milliseconds
//   --try-mutex NAME LIMIT         exit 0 when the name is taken within LIMIT ms, else 3
//   --hold-open FILE READY         Windows: keep FILE open without delete sharing, create READY, wait
//   --self-remove                  schedule the removal of its own folder and end (4 on failure)
// taskkill.exe: appends its arguments, joined by blanks, to the file named by
// VANTORIN_TEST_TASKKILL_LOG, and ends with 0; with VANTORIN_TEST_TASKKILL_ENDS set, "/PID n" also
// ends process n, as a polite request an application follows at once.

#include "integration/self_removal.hpp"
#include "integration/single_instance.hpp"
#include "platform/environment.hpp"
#include "platform/processes.hpp"
#include "support/text.hpp"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include "platform/windows/wide.hpp"
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
extern char** environ;
#endif

namespace {

namespace fs = std::filesystem;
using namespace vantorin;

[[noreturn]] void wait_forever() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

void append_line(const fs::path& file, const std::string& line) {
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << line << "\n";
}

void touch(const fs::path& file) { std::ofstream out(file, std::ios::binary); }

#ifndef _WIN32
const char* term_record = nullptr;

void record_term(int) {
  const int fd = ::open(term_record, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) {
    (void)::write(fd, "TERM\n", 5);
    ::close(fd);
  }
}
#endif

std::uint32_t start_copy_of_self() {
  const auto self = platform::current_executable();
  if (!self) return 0;
#ifdef _WIN32
  std::wstring command_line = L"\"" + self->wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(self->wstring().c_str(), command_line.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info)) {
    return 0;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return info.dwProcessId;
#else
  pid_t pid = 0;
  std::string program = self->string();
  char* argv[] = {program.data(), nullptr};
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return 0;
  return static_cast<std::uint32_t>(pid);
#endif
}

#ifdef _WIN32
// Windows only: on POSIX an open file can be deleted anyway.
[[noreturn]] void hold_open(const fs::path& file, const fs::path& ready) {
  HANDLE h = CreateFileW(file.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) std::exit(5);
  touch(ready);
  wait_forever();
}
#endif

int run(const std::vector<std::string>& args) {
  const auto self = platform::current_executable();
  if (self && to_lower(path_to_text(self->stem())) == "taskkill") {
    std::string line;
    for (std::size_t i = 1; i < args.size(); ++i) line += (i > 1 ? " " : "") + args[i];
    if (const auto log = platform::get_env("VANTORIN_TEST_TASKKILL_LOG")) append_line(text_to_path(*log), line);
#ifdef _WIN32
    if (platform::get_env("VANTORIN_TEST_TASKKILL_ENDS") && args.size() == 3 && args[1] == "/PID") {
      if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(std::stoul(args[2])))) {
        TerminateProcess(process, 0);
        CloseHandle(process);
      }
    }
#endif
    return 0;
  }
  const std::string mode = args.size() > 1 ? args[1] : "";
  if (mode.empty()) wait_forever();
  if (mode == "--ignore-term" && (args.size() == 3 || args.size() == 4)) {
#ifndef _WIN32
    static std::string record = args[2];
    term_record = record.c_str();
    std::signal(SIGTERM, record_term);
#endif
    if (args.size() == 4) append_line(text_to_path(args[3]), std::to_string(start_copy_of_self()));
    wait_forever();
  }
  if (mode == "--hold-mutex" && args.size() == 4) {
    if (!integration::acquire_single_instance(args[2], 0)) return 3;
    touch(text_to_path(args[3]));
    wait_forever();
  }
  if (mode == "--hold-mutex-for" && args.size() == 5) {
    if (!integration::acquire_single_instance(args[2], 0)) return 3;
    touch(text_to_path(args[4]));
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoul(args[3])));
    return 0;
  }
  if (mode == "--try-mutex" && args.size() == 4) {
    return integration::acquire_single_instance(args[2], std::stoull(args[3])) ? 0 : 3;
  }
#ifdef _WIN32
  if (mode == "--hold-open" && args.size() == 4) hold_open(text_to_path(args[2]), text_to_path(args[3]));
#endif
  if (mode == "--self-remove" && self) {
    const auto scheduled = integration::schedule_self_removal(self->parent_path());
    if (scheduled) return 0;
    std::fputs((scheduled.error().chain() + "\n").c_str(), stderr);
    return 4;
  }
  return 2;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(vantorin::platform::narrow(argv[i]));
  return run(args);
}
#else
int main(int argc, char** argv) { return run(std::vector<std::string>(argv, argv + argc)); }
#endif
