// Linked into the window program: its log goes to standard output.
#include "main/console_log.hpp"

namespace vantorin::main {
LogStream console_log_stream() { return LogStream::standard_output; }
}  // namespace vantorin::main
