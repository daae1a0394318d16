/*
 * Starts programs with posix_spawn, optionally in a given working folder, and either lets them run
 * or waits for them. start_normally does the spawning for both public functions. start_detached
 * keeps only success or failure and drops the process id. run_normally wraps the id in a
 * ChildProcess and returns what wait_for_exit gives.
 */
#include "platform/start_detached.hpp"

#include "platform/child_process.hpp"
#include "platform/os_error.hpp"

#include <spawn.h>

extern char** environ;

namespace vantorin::platform {

namespace {

Result<pid_t> start_normally(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                             const std::optional<std::filesystem::path>& working_folder) {
  std::vector<std::string> argv_text{program.string()};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The folder change is queued as a file action, so only the child changes folder before the
  // program runs; this process's own folder stays as it was.
  if (working_folder) posix_spawn_file_actions_addchdir_np(&actions, working_folder->c_str());
  pid_t pid = 0;
  const int code = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  // The actions are destroyed before the result is checked, so they are released on both the
  // success and the failure path.
  posix_spawn_file_actions_destroy(&actions);
  if (code != 0) return fail(os_error(code));
  return pid;
}

}  // namespace

Result<void> start_detached(const std::filesystem::path& program,
                            const std::vector<std::string>& arguments,
                            const std::optional<std::filesystem::path>& working_folder) {
  auto started = start_normally(program, arguments, working_folder);
  if (!started) return fail(std::move(started).error());
  return {};
}

Result<std::uint32_t> run_normally(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  auto started = start_normally(program, arguments, std::nullopt);
  if (!started) return fail(std::move(started).error());
  ChildProcess child(*started);
  return wait_for_exit(child);
}

}  // namespace vantorin::platform
