#pragma once
// The stand-in's children that end with the program. Each runs
// in a process group of its own and gets SIGKILL from the system when the thread that started it
// ends (a parent-death signal; the runtime's threads live as long as the program). While it runs
// it is listed, and the listed groups are ended (SIGKILL) when the program exits through exit or
// exit_process and when a fatal signal (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGABRT) ends
// it; only SIGKILL of the program leaves the parent-death signal alone to end them.

#include "support/error.hpp"

#include <array>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vantorin::platform {

// Starts `program` with `arguments` as such a child: `streams` become its standard input, output
// and error, nothing else of ours reaches it, and `folder` (when not empty) is its working folder.
// The child is listed before this returns.
Result<pid_t> start_program_child(const std::filesystem::path& program,
                                  const std::vector<std::string>& arguments,
                                  const std::array<int, 3>& streams,
                                  const std::filesystem::path& folder = {});

// Takes a child off the list. Called before it is reaped, so that a listed id always belongs to a
// child of ours (running, or ended and not yet reaped) and never to a stranger that reused it.
void unlist_program_child(pid_t pid);
// Ends every listed child and its process group (SIGKILL) without waiting. Safe in a signal
// handler.
void end_program_children();
// Ends one child and its process group (SIGKILL); it must not have been reaped yet.
void end_program_child(pid_t pid);

}  // namespace vantorin::platform
