// Linked into the driver, whose standard output carries the protocol: its log goes to standard error.
#include "main/console_log.hpp"

namespace vantorin::main {
LogStream console_log_stream() { return LogStream::standard_error; }
}  // namespace vantorin::main
