#include "platform/process_start.hpp"

#include "platform/command_line.hpp"
#include "platform/os_error.hpp"
#include "platform/program_lookup.hpp"
#include "platform/windows/owned_handle.hpp"
#include "platform/windows/program_job.hpp"
#include "platform/windows/wide.hpp"

#include <memory>
#include <windows.h>

namespace vantorin::platform {

namespace fs = std::filesystem;

namespace {

// Creates the child hidden, with the null device as its three standard streams and that one
// handle inherited; hands back its process handle.
// A child that ends with this program starts suspended and runs once it is in the program's job.
Result<OwnedHandle> create_hidden(const fs::path& program, std::wstring command_line, bool ends_with_program) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const OwnedFile null_device =
      owned_file(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inheritable, OPEN_EXISTING, 0, nullptr));
  if (handle_of(null_device) == INVALID_HANDLE_VALUE) return fail(last_os_error());

  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::unique_ptr<char[]> storage(new char[size]);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.get());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return fail(last_os_error());
  std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, decltype(&DeleteProcThreadAttributeList)> attribute_guard(
      attributes, &DeleteProcThreadAttributeList);
  HANDLE inherited = handle_of(null_device);
  if (!UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &inherited,
                                 sizeof inherited, nullptr, nullptr)) {
    return fail(last_os_error());
  }

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = inherited;
  startup.StartupInfo.hStdOutput = inherited;
  startup.StartupInfo.hStdError = inherited;
  startup.lpAttributeList = attributes;

  const std::wstring application = program.wstring();
  // The system folder: nothing is picked up from the caller's folder, and no folder to be
  // deleted is held as a working folder.
  const auto system_folders = system_program_folders();
  const std::wstring folder = system_folders.empty() ? std::wstring() : system_folders.front().wstring();
  const auto creating = ends_with_program ? hold_child_creation() : std::unique_lock<std::mutex>();
  if (ends_with_program && !creating.owns_lock()) return fail(os_error(ERROR_PROCESS_ABORTED));
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                      CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT |
                          (ends_with_program ? CREATE_SUSPENDED : 0),
                      nullptr, folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo,
                      &info)) {
    return fail(last_os_error());
  }
  OwnedHandle thread(info.hThread);
  OwnedHandle process(info.hProcess);
  if (DWORD error = 0; ends_with_program && !run_in_program_job(info, error)) {
    return fail(os_error(static_cast<int>(error)));
  }
  return process;
}

}  // namespace

Result<std::uint32_t> run_hidden(const fs::path& program, const std::vector<std::string>& arguments) {
  std::vector<std::wstring> args{program.wstring()};
  for (const auto& arg : arguments) args.push_back(wide(arg));
  auto process = create_hidden(program, join_windows_command_line(args), true);
  if (!process) return fail(std::move(process).error());
  WaitForSingleObject(process->get(), INFINITE);
  DWORD code = 0;
  if (!GetExitCodeProcess(process->get(), &code)) return fail(last_os_error());
  return static_cast<std::uint32_t>(code);
}

Result<void> start_hidden_raw(const fs::path& program, std::string_view raw_arguments) {
  // What this starts is meant to outlive the program (the self-removal): it stays out of the job.
  auto process = create_hidden(program, join_windows_command_line({program.wstring()}) + L" " + wide(raw_arguments),
                               false);
  if (!process) return fail(std::move(process).error());
  return {};
}

}  // namespace vantorin::platform
