// The link-time choice of the console log's stream (see console_log_stream), for the window
// program: its log goes to standard output.
#include "main/console_log.hpp"

namespace vantorin::main {
LogStream console_log_stream() { return LogStream::standard_output; }
}  // namespace vantorin::main
