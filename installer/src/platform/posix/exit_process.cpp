#include "platform/exit_process.hpp"

#include <unistd.h>

namespace vantorin::platform {
void end_process_now(int code) { ::_exit(code); }
}  // namespace vantorin::platform
