/*
 * Stops further child creation, then ends the process at once with the given code.
 */
#include "platform/exit_process.hpp"

#include "platform/windows/program_job.hpp"

#include <windows.h>

namespace vantorin::platform {
void end_process_now(int code) {
  end_child_creation();
  ExitProcess(static_cast<UINT>(code));
}
}  // namespace vantorin::platform
