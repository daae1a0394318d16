// The link-time choice of the console log's stream (see console_log_stream), for the driver: its
// standard output carries the protocol, so its log goes to standard error.
#include "main/console_log.hpp"

namespace vantorin::main {
LogStream console_log_stream() { return LogStream::standard_error; }
}  // namespace vantorin::main
