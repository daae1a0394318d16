#include "platform/start_detached.hpp"

#include "platform/command_line.hpp"
#include "platform/os_error.hpp"
#include "support/text.hpp"

#include <windows.h>

namespace vantorin::platform {

Result<void> start_detached(const std::filesystem::path& program,
                            const std::vector<std::string>& arguments,
                            const std::optional<std::filesystem::path>& working_folder) {
  std::vector<std::wstring> args{program.wstring()};
  for (const auto& arg : arguments) args.push_back(text_to_path(arg).wstring());
  std::wstring command_line = join_windows_command_line(args);
  const std::wstring application = program.wstring();
  const std::wstring folder = working_folder ? working_folder->wstring() : std::wstring();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                      CREATE_UNICODE_ENVIRONMENT, nullptr, working_folder ? folder.c_str() : nullptr,
                      &startup, &info)) {
    return fail(last_os_error());
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return {};
}

}  // namespace vantorin::platform
