#include "platform/exit_process.hpp"

#include <windows.h>

namespace vantorin::platform {
void end_process_now(int code) { ExitProcess(static_cast<UINT>(code)); }
}  // namespace vantorin::platform
