/*
 * Starts a program with CreateProcessW, quoting the program and its UTF-8 arguments into a single
 * Windows command line. start_detached lets the child run on its own by closing its handles at
 * once. run_normally keeps the process handle in a ChildProcess and waits for the exit code. Both
 * go through start_normally, which always closes the thread handle and returns the process handle
 * to its caller.
 */
#include "platform/start_detached.hpp"

#include "platform/child_process.hpp"
#include "platform/command_line.hpp"
#include "platform/os_error.hpp"
#include "support/text.hpp"

#include <windows.h>

namespace vantorin::platform {

namespace {

Result<PROCESS_INFORMATION> start_normally(const std::filesystem::path& program,
                                           const std::vector<std::string>& arguments,
                                           const std::optional<std::filesystem::path>& working_folder) {
  // The program's own path is the first word of the command line, which is where child programs
  // read argv[0] from.
  std::vector<std::wstring> args{program.wstring()};
  for (const auto& arg : arguments) args.push_back(text_to_path(arg).wstring());
  // Kept in a mutable string because CreateProcessW may modify the command-line buffer it is
  // given.
  std::wstring command_line = join_windows_command_line(args);
  const std::wstring application = program.wstring();
  const std::wstring folder = working_folder ? working_folder->wstring() : std::wstring();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // No handles are inherited and the child gets the parent's environment; a null folder keeps the
  // parent's current folder.
  if (!CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                      CREATE_UNICODE_ENVIRONMENT, nullptr, working_folder ? folder.c_str() : nullptr,
                      &startup, &info)) {
    return fail(last_os_error());
  }
  CloseHandle(info.hThread);
  return info;
}

}  // namespace

Result<void> start_detached(const std::filesystem::path& program,
                            const std::vector<std::string>& arguments,
                            const std::optional<std::filesystem::path>& working_folder) {
  auto started = start_normally(program, arguments, working_folder);
  if (!started) return fail(std::move(started).error());
  CloseHandle(started->hProcess);
  return {};
}

Result<std::uint32_t> run_normally(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  auto started = start_normally(program, arguments, std::nullopt);
  if (!started) return fail(std::move(started).error());
  ChildProcess child(started->hProcess);
  return wait_for_exit(child);
}

}  // namespace vantorin::platform
