/*
 * Starts a program with standard input on NUL and standard output and error on two new pipes, and
 * returns the process with the read ends of both pipes. start_piped_child builds the pipes with
 * make_output_pipe and lets exactly three handles reach the child through an attribute list. It
 * creates the child suspended while holding hold_child_creation and passes it to
 * run_in_program_job. The caller drains each pipe with read_pipe until it returns 0, then waits
 * with wait_for_end or wait_for_exit. end_child terminates a child only until wait_for_exit has
 * collected its exit code.
 */
#include "platform/child_process.hpp"

#include "platform/command_line.hpp"
#include "platform/os_error.hpp"
#include "platform/windows/owned_handle.hpp"
#include "platform/windows/program_job.hpp"
#include "platform/windows/wide.hpp"

#include <windows.h>

#include <array>
#include <memory>

namespace vantorin::platform {
namespace {

// Owns the attribute list's memory in storage. list is set only after
// InitializeProcThreadAttributeList succeeds, so the destructor deletes only a list that was
// initialized.
struct AttributeList {
  std::vector<char> storage;
  LPPROC_THREAD_ATTRIBUTE_LIST list = nullptr;
  ~AttributeList() {
    if (list) DeleteProcThreadAttributeList(list);
  }
};

// A pipe whose write end the child inherits and whose read end stays with us.
Result<std::pair<OwnedFile, OwnedFile>> make_output_pipe() {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return fail(last_os_error());
  // Both ends are owned before the next check, so a failing SetHandleInformation closes both.
  OwnedFile read_owned = owned_file(read_end), write_owned = owned_file(write_end);
  // The pipe is made inheritable as a whole, so the read end loses the flag here: only the write
  // end can reach a child.
  if (!SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0)) return fail(last_os_error());
  return std::pair{std::move(read_owned), std::move(write_owned)};
}

}  // namespace

PipeReader::PipeReader(NativeHandle h) : handle(h) {}
PipeReader::PipeReader(PipeReader&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
PipeReader::~PipeReader() { HandleCloser{}(handle); }

ChildProcess::ChildProcess(NativeHandle h) : handle(h) {}
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : handle(std::exchange(other.handle, nullptr)), waited(other.waited),
      ends_with_program(other.ends_with_program) {}

ChildProcess::~ChildProcess() { HandleCloser{}(handle); }

Result<PipedChild> start_piped_child(const std::filesystem::path& program,
                                     const std::vector<std::string>& args) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // An inheritable handle to NUL, opened for reading, becomes the child's standard input; any read
  // the child makes gets end-of-file at once.
  const OwnedFile nul = owned_file(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                               &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, not as null.
  if (handle_of(nul) == INVALID_HANDLE_VALUE) return fail(last_os_error());
  auto out = make_output_pipe();
  if (!out) return fail(std::move(out).error());
  auto err = make_output_pipe();
  if (!err) return fail(std::move(err).error());

  // Only these three handles reach the child, even while other threads create inheritable ones.
  std::array<HANDLE, 3> inherited = {handle_of(nul), handle_of(out->second), handle_of(err->second)};
  AttributeList attributes;
  SIZE_T size = 0;
  // This first call only reports the size the list needs in size. It is expected to fail, so its
  // result is not checked.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  attributes.storage.resize(size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.storage.data());
  if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) return fail(last_os_error());
  attributes.list = list;
  // The attribute stores a pointer to inherited rather than a copy, so the array has to outlive
  // CreateProcessW; it lives in this scope.
  if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                 sizeof(inherited), nullptr, nullptr)) {
    return fail(last_os_error());
  }

  STARTUPINFOEXW startup{};
  // cb set to the extended size, together with EXTENDED_STARTUPINFO_PRESENT, is what makes
  // CreateProcessW read lpAttributeList.
  startup.StartupInfo.cb = sizeof(startup);
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = handle_of(nul);
  startup.StartupInfo.hStdOutput = handle_of(out->second);
  startup.StartupInfo.hStdError = handle_of(err->second);
  startup.lpAttributeList = list;

  // The program path is the first word, so the child's argv[0] is the program itself.
  std::vector<std::wstring> words{program.wstring()};
  for (const auto& arg : args) words.push_back(wide(arg));
  // Kept as a mutable string, because CreateProcessW may write into the command line buffer.
  std::wstring command_line = join_windows_command_line(words);

  // The lock stays held until this function returns, which includes placing the child in the job.
  // Without the lock no child is created, and the failure reads as ERROR_PROCESS_ABORTED.
  const auto creating = hold_child_creation();
  if (!creating.owns_lock()) return fail(os_error(ERROR_PROCESS_ABORTED));
  PROCESS_INFORMATION info{};
  // The child starts suspended and runs only once it is in the job, so that nothing it starts
  // escapes the job either.
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                      CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT |
                          CREATE_SUSPENDED,
                      nullptr, nullptr, &startup.StartupInfo, &info)) {
    return fail(last_os_error());
  }
  // The thread handle is owned here so that it closes on every return path.
  OwnedHandle thread(info.hThread);
  // run_in_program_job reports its failure code through error. No ChildProcess owns the process
  // handle yet, so it is closed here.
  if (DWORD error = 0; !run_in_program_job(info, error)) {
    CloseHandle(info.hProcess);
    return fail(os_error(static_cast<int>(error)));
  }
  // Our copies of the write ends go now, so that the pipes end when the child (and whatever it
  // passed them on to) is done with them.
  return PipedChild{ChildProcess(info.hProcess), PipeReader(release(out->first)),
                    PipeReader(release(err->first))};
}

// Returns the number of bytes read; 0 means end of stream.
Result<std::size_t> read_pipe(PipeReader& pipe, std::span<char> buffer) {
  DWORD got = 0;
  // A buffer larger than MAXDWORD is only partly filled by one call.
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), MAXDWORD));
  if (ReadFile(pipe.handle, buffer.data(), want, &got, nullptr)) return got;
  const DWORD code = GetLastError();
  if (code == ERROR_BROKEN_PIPE) return 0;  // every writer has closed its end
  return fail(os_error(static_cast<int>(code)));
}

// Returns true when the process ended within limit and false on timeout.
Result<bool> wait_for_end(ChildProcess& child, std::chrono::milliseconds limit) {
  // The wait is capped at INFINITE - 1, so even a huge limit is never an endless wait. For
  // example, a limit of 2^40 ms waits 0xFFFFFFFE ms.
  const auto ms = static_cast<DWORD>(std::min<long long>(limit.count(), INFINITE - 1));
  const DWORD waited = WaitForSingleObject(child.handle, ms);
  if (waited == WAIT_FAILED) return fail(last_os_error());
  return waited == WAIT_OBJECT_0;
}

// Ends the child with exit code 1. This is skipped once wait_for_exit has collected the exit code,
// and skipped for a moved-from object, whose handle is null.
void end_child(ChildProcess& child) {
  if (!child.waited && child.handle) TerminateProcess(child.handle, 1);
}

Result<std::uint32_t> wait_for_exit(ChildProcess& child) {
  if (WaitForSingleObject(child.handle, INFINITE) == WAIT_FAILED) return fail(last_os_error());
  DWORD code = 0;
  if (!GetExitCodeProcess(child.handle, &code)) return fail(last_os_error());
  // Set only after the exit code has been read, so a failed wait leaves end_child still able to
  // terminate the child.
  child.waited = true;
  return static_cast<std::uint32_t>(code);
}

}  // namespace vantorin::platform
