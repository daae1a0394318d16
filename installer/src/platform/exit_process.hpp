#pragma once
// Ending the whole process at once with an exit code, whatever other threads are doing; static
// destructors do not run. The C standard streams are flushed first.

#include <functional>

namespace vantorin::platform {

void exit_process(int code);

// Tests only: while a hook is set, exit_process calls it with the code and returns instead of
// ending the process. An empty hook restores the real exit.
void set_exit_process_hook(std::function<void(int)> hook);

// The real end: ExitProcess on Windows, _exit on POSIX.
[[noreturn]] void end_process_now(int code);

}  // namespace vantorin::platform
