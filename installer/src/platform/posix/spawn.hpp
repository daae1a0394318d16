#pragma once
// The one way the stand-in starts a program: posix_spawn with the program's path as argv[0].

#include "support/error.hpp"

#include <spawn.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vantorin::platform {

// Starts `program` with `arguments` after its own path, this process's environment and the given
// file actions and attributes (either may be null); gives the child's process id.
Result<pid_t> spawn_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            const posix_spawn_file_actions_t* actions, const posix_spawnattr_t* attributes);

}  // namespace vantorin::platform
