#pragma once
// The stand-in's children that end with the program (ChildLifetime::ends_with_program): listed
// while they run and ended by SIGKILL when the program exits, through exit or exit_process.

#include <sys/types.h>

namespace vantorin::platform {

// Lists a started child; the first one also has the end registered with atexit.
void list_program_child(pid_t pid);
// Takes a child off the list. Called before it is reaped, so that a listed id always belongs to a
// child of ours (running, or ended and not yet reaped) and never to a stranger that reused it.
void unlist_program_child(pid_t pid);
// Ends every listed child (SIGKILL) without waiting.
void end_program_children();

}  // namespace vantorin::platform
