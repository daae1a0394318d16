#include "platform/exit_process.hpp"

#include "platform/posix/program_children.hpp"

#include <unistd.h>

namespace vantorin::platform {
void end_process_now(int code) {
  // _exit skips atexit: the children that end with the program are ended here.
  end_program_children();
  ::_exit(code);
}
}  // namespace vantorin::platform
