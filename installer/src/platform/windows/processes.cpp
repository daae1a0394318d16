/*
 * Lists processes, reads a process's image path and this program's own path, and ends processes.
 * Listing uses a Toolhelp snapshot. Ending runs the system taskkill program hidden, either asking
 * one process by ID or forcing its whole tree, and ignores the outcome.
 */
#include "platform/processes.hpp"

#include "platform/os_error.hpp"
#include "platform/process_start.hpp"
#include "platform/program_lookup.hpp"
#include "platform/windows/wide.hpp"

#include <windows.h>
#include <tlhelp32.h>

namespace vantorin::platform {

namespace fs = std::filesystem;

namespace {

// Counted in characters, not bytes.
constexpr DWORD image_path_capacity = 1024;

// taskkill's outcome is never looked at: a process already gone is as good as ended.
void run_taskkill(const std::vector<std::string>& arguments) {
  if (const auto taskkill = find_system_program("taskkill")) (void)run_hidden(*taskkill, arguments);
}

}  // namespace

Result<std::vector<ProcessEntry>> process_snapshot() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return fail(last_os_error());
  std::vector<ProcessEntry> entries;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  // The loop stops when Process32FirstW or Process32NextW reports no more entries or fails; either
  // way, the entries read so far are returned.
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    entries.push_back({entry.th32ProcessID, entry.th32ParentProcessID, narrow(entry.szExeFile)});
  }
  CloseHandle(snapshot);
  return entries;
}

Result<fs::path> process_image_path(ProcessId pid) {
  // Only limited query access is requested, which is enough to read the exit code and the image
  // name.
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return fail(last_os_error());
  // A process that has ended can still be opened while its object lives on: it runs nothing.
  DWORD exit_code = 0;
  if (GetExitCodeProcess(process, &exit_code) && exit_code != STILL_ACTIVE) {
    CloseHandle(process);
    return fail("the process has ended", ErrorKind::not_found);
  }
  wchar_t buffer[image_path_capacity];
  DWORD size = image_path_capacity;
  const bool ok = QueryFullProcessImageNameW(process, 0, buffer, &size);
  // Saved before CloseHandle can overwrite it.
  const DWORD code = GetLastError();
  CloseHandle(process);
  if (!ok) return fail(os_error(static_cast<int>(code)));
  // size now holds the number of characters written, without the terminator.
  return fs::path(std::wstring(buffer, size));
}

Result<fs::path> current_executable() {
  std::wstring buffer(MAX_PATH, L'\0');
  // Starts at MAX_PATH characters and doubles while the name fills the buffer. The sizes tried are
  // 260, 520 and so on up to 16640, after which it gives up.
  while (buffer.size() <= 32768) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return fail(last_os_error());
    // A result equal to the buffer size means the name was cut short, so only a smaller count is
    // accepted.
    if (n < buffer.size()) {
      buffer.resize(n);
      return fs::path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
  return fail(os_error(ERROR_INSUFFICIENT_BUFFER));
}

ProcessId current_process_id() { return static_cast<ProcessId>(GetCurrentProcessId()); }

// Without /F, taskkill asks the process to close rather than ending it.
void request_process_end(ProcessId pid) { run_taskkill({"/PID", std::to_string(pid)}); }

void force_end_process_tree(ProcessId pid) {
  // /T also includes the process's children, and /F ends them without asking.
  run_taskkill({"/F", "/T", "/PID", std::to_string(pid)});
}

}  // namespace vantorin::platform
