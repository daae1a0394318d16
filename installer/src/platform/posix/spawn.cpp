/*
 * Builds an argv of the program's path text followed by `arguments`, then starts the program with
 * posix_spawn using this process's `environ` and the caller's file actions and attributes; a
 * non-zero result becomes an OS error.
 */
#include "platform/posix/spawn.hpp"

#include "platform/os_error.hpp"

extern char** environ;

namespace vantorin::platform {

Result<pid_t> spawn_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            const posix_spawn_file_actions_t* actions, const posix_spawnattr_t* attributes) {
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The char* entries point into `words`, so `words` must live until posix_spawn returns; the
  // closing null ends argv as posix_spawn requires.
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (const int code = ::posix_spawn(&pid, program.c_str(), actions, attributes, argv.data(), environ); code != 0)
    return fail(os_error(code));
  return pid;
}

}  // namespace vantorin::platform
