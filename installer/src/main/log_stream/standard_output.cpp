// Linked into the window program: its log goes to standard output.
#include "main/console_log.hpp"

namespace vantorin::start {
LogStream console_log_stream() { return LogStream::standard_output; }
}  // namespace vantorin::start
