#pragma once
// Starting a program normally (no hidden-window flag), without waiting for it and keeping no
// handle: the staged uninstaller copy and the application that `finish` launches; or waiting for
// its end (the staged copy of a silent removal). The child inherits the environment and the
// standard streams.

#include "support/error.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantorin::platform {

// `arguments` follow the program path (quoted by the Windows rules on Windows). Without a working
// folder the child gets the caller's.
Result<void> start_detached(const std::filesystem::path& program,
                            const std::vector<std::string>& arguments,
                            const std::optional<std::filesystem::path>& working_folder = std::nullopt);

// Starts `program` the same way and waits for it to end: its 32-bit exit code (POSIX: 128 + N for
// a child ended by signal N). Fails when it cannot be started or waited for.
Result<std::uint32_t> run_normally(const std::filesystem::path& program, const std::vector<std::string>& arguments);

}  // namespace vantorin::platform
