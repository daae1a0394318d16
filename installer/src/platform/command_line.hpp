#pragma once
// Joining arguments into one Windows command line by the standard quoting rules, so that the
// child's CommandLineToArgvW (and the C runtime's parser) gives back exactly the same arguments.

#include <string>
#include <vector>

namespace vantorin::platform {

// An argument is quoted when it is empty or holds a blank, tab, line break, vertical tab or quote.
// Inside quotes, backslashes are doubled when a quote or the closing quote follows them, and each
// quote is escaped with a backslash.
std::wstring join_windows_command_line(const std::vector<std::wstring>& args);

}  // namespace vantorin::platform
