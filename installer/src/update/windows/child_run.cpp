/*
 * Starts child programs on Windows, either capturing their output or leaving them to run alone.
 * run_captured opens a pipe each for standard output and error, opens NUL as standard input, and
 * lets exactly these three handles be inherited through a handle-list attribute. It starts the
 * child without a window, closes its own write ends, and then drains both pipes at the same time
 * before collecting the exit code. start_program starts a program with no arguments and no
 * inherited handles and returns without waiting.
 */
#include "update/child_run.hpp"

#include "platform/command_line.hpp"
#include "platform/os_error.hpp"
#include "update/windows/owned_handle.hpp"
#include "support/text.hpp"

#include <memory>
#include <thread>
#include <windows.h>

namespace vantorin::update {

namespace fs = std::filesystem;

namespace {

// The program path is argv[0]. Each UTF-8 argument goes through a path to become wide text, and
// join_windows_command_line joins the results.
std::wstring command_line_for(const fs::path& program, const std::vector<std::string>& arguments) {
  std::vector<std::wstring> args{program.wstring()};
  for (const auto& arg : arguments) args.push_back(fs::path(text_to_path(arg)).wstring());
  return platform::join_windows_command_line(args);
}

// A pipe whose write end the child inherits and whose read end stays with us.
Result<void> open_pipe(OwnedHandle& read_end, OwnedHandle& write_end) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE r = nullptr, w = nullptr;
  if (!CreatePipe(&r, &w, &inheritable, 0)) return fail(platform::last_os_error());
  read_end.reset(r);
  write_end.reset(w);
  // The pipe is created inheritable, and then only the read end has inheritance removed, so the
  // child can receive the write end alone.
  if (!SetHandleInformation(r, HANDLE_FLAG_INHERIT, 0)) return fail(platform::last_os_error());
  return {};
}

// The loop stops when ReadFile fails, which happens once every write end is closed, or when it
// reports 0 bytes.
void read_all(HANDLE pipe, std::string& sink) {
  char buffer[16384];
  DWORD n = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) sink.append(buffer, n);
}

}  // namespace

Result<CapturedRun> run_captured(const fs::path& program, const std::vector<std::string>& arguments) {
  OwnedHandle out_read, out_write, err_read, err_write;
  if (auto ok = open_pipe(out_read, out_write); !ok) return fail(ok.error());
  if (auto ok = open_pipe(err_read, err_write); !ok) return fail(ok.error());
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  OwnedHandle null_device(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inheritable, OPEN_EXISTING, 0, nullptr));
  if (null_device.get() == INVALID_HANDLE_VALUE) return fail(platform::last_os_error());

  // Only these three handles reach the child.
  SIZE_T size = 0;
  // This first call only reports the buffer size needed for one attribute; its failure is
  // expected.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::unique_ptr<char[]> storage(new char[size]);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.get());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return fail(platform::last_os_error());
  // The guard deletes the initialized list on every later return path.
  std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, decltype(&DeleteProcThreadAttributeList)> guard(
      attributes, &DeleteProcThreadAttributeList);
  HANDLE inherited[] = {null_device.get(), out_write.get(), err_write.get()};
  if (!UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                 sizeof inherited, nullptr, nullptr)) {
    return fail(platform::last_os_error());
  }

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = null_device.get();
  startup.StartupInfo.hStdOutput = out_write.get();
  startup.StartupInfo.hStdError = err_write.get();
  startup.lpAttributeList = attributes;

  const std::wstring application = program.wstring();
  std::wstring command_line = command_line_for(program, arguments);
  PROCESS_INFORMATION info{};
  // bInheritHandles must be TRUE for the handle list to apply. The list then limits inheritance to
  // the three handles.
  if (!CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                      CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT,
                      nullptr, nullptr, &startup.StartupInfo, &info)) {
    return fail(platform::last_os_error());
  }
  OwnedHandle process(info.hProcess);
  CloseHandle(info.hThread);
  // Our copies of the write ends go, so that the reads end when the child's do.
  out_write.reset();
  err_write.reset();
  null_device.reset();

  CapturedRun run;
  // Standard error is drained on its own thread. A child that fills one pipe while this thread
  // blocks reading the other cannot stall both sides.
  std::thread err_reader([&] { read_all(err_read.get(), run.err); });
  read_all(out_read.get(), run.out);
  err_reader.join();
  // The pipes can reach their end before the process has exited, so the exit code is read only
  // after this wait.
  WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.get(), &code);
  run.exit_code = code;
  return run;
}

// The handles are closed right away, so the caller neither waits for the program nor learns its
// exit code.
Result<void> start_program(const fs::path& program) {
  const std::wstring application = program.wstring();
  std::wstring command_line = platform::join_windows_command_line({application});
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &info)) {
    return fail(platform::last_os_error());
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return {};
}

}  // namespace vantorin::update
