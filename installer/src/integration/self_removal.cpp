#include "integration/self_removal.hpp"

#include "platform/os_error.hpp"
#include "platform/process_start.hpp"
#include "platform/processes.hpp"
#include "platform/program_lookup.hpp"
#include "support/text.hpp"

#include <cerrno>
#include <fmt/format.h>

namespace vantorin::integration {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view scheduling_context = "agendando auto-remoção";

#ifdef _WIN32
constexpr int program_not_found = 2;  // ERROR_FILE_NOT_FOUND

Result<void> start_removal_command(const fs::path& executable, const fs::path& folder) {
  const std::string executable_text = path_to_text(executable);
  const std::string folder_text = path_to_text(folder);
  for (const auto& path : {executable_text, folder_text}) {
    if (path.find('%') != std::string::npos) {
      return fail(make_error(fmt::format("o caminho {} contém \"%\", que o cmd expandiria", path)));
    }
  }
  const auto cmd = platform::find_system_program("cmd");
  if (!cmd) return fail(platform::os_error(program_not_found));
  // Raw: the script's own quotes and "&" must reach cmd unchanged.
  return platform::start_hidden_raw(*cmd, "/c " + self_removal_script(executable_text, folder_text));
}
#else
constexpr int program_not_found = ENOENT;

Result<void> start_removal_command(const fs::path& executable, const fs::path& folder) {
  const auto sh = platform::find_system_program("sh");
  if (!sh) return fail(platform::os_error(program_not_found));
  // The paths travel as positional arguments, never inside the script text.
  return platform::start_hidden(
      *sh, {"-c", R"(sleep 2; rm -f -- "$1"; rm -rf -- "$2")", "sh", executable.string(), folder.string()});
}
#endif

}  // namespace

std::string self_removal_script(std::string_view executable, std::string_view folder) {
  return fmt::format("ping -n 3 127.0.0.1 >nul & del /f /q \"{}\" & rmdir /s /q \"{}\"", executable,
                     folder);
}

Result<void> schedule_self_removal(const fs::path& folder) {
  const auto executable = platform::current_executable();
  if (!executable) return fail(context("current_exe", executable.error()));
  return with_context(start_removal_command(*executable, folder), std::string(scheduling_context));
}

}  // namespace vantorin::integration
