#include "platform/start_detached.hpp"

#include "platform/os_error.hpp"

#include <spawn.h>

extern char** environ;

namespace vantorin::platform {

Result<void> start_detached(const std::filesystem::path& program,
                            const std::vector<std::string>& arguments,
                            const std::optional<std::filesystem::path>& working_folder) {
  std::vector<std::string> argv_text{program.string()};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (working_folder) posix_spawn_file_actions_addchdir_np(&actions, working_folder->c_str());
  pid_t pid = 0;
  const int code = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (code != 0) return fail(os_error(code));
  return {};
}

}  // namespace vantorin::platform
