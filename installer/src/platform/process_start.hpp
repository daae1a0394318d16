#pragma once
// Hidden auxiliary children: no console window, standard input closed, outputs thrown away, started
// in the system folder (Windows) or "/" (POSIX) so that nothing is picked up from the caller's folder.

#include "support/error.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantorin::platform {

// Runs `program` with `arguments` (quoted by the Windows rules on Windows) and waits for its exit
// code.
Result<std::uint32_t> run_hidden(const std::filesystem::path& program,
                                 const std::vector<std::string>& arguments);

#ifdef _WIN32
// Starts `program` without waiting; its command line is the quoted program path, a blank, then
// `raw_arguments` verbatim (no quoting or escaping added). Its handles are closed at once.
Result<void> start_hidden_raw(const std::filesystem::path& program, std::string_view raw_arguments);
#else
// Starts `program` with `arguments` in a session of its own without waiting for it.
Result<void> start_hidden(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments);
#endif

}  // namespace vantorin::platform
