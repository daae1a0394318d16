#pragma once
// Running an outside program hidden while its output goes, line by line as it comes, to the page's
// log under the step it belongs to.

#include "events/emit.hpp"
#include "platform/child_process.hpp"
#include "runtime/channel.hpp"
#include "support/error.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantorin::deps {

// The lines that one read of a pipe completed, and the stream they came from ("stdout" or
// "stderr"). They travel together so that a burst of output costs one channel message, one wake-up
// of the runner and one hand-over to the host per read instead of per line.
struct StreamLines {
  std::string_view stream;
  std::vector<std::string> lines;
};

using LineSender = runtime::Sender<StreamLines>;

// Logs "$ <program> <args joined by blanks>", starts the program (a bare name or a path), logs
// every non-blank output line as it arrives and gives the exit code once both streams ended and
// the program exited. A code other than 0 is no error here.
asio::awaitable<Result<std::uint32_t>> run_streamed(events::MaybeApp app, events::StepId step,
                                                    std::string program,
                                                    std::vector<std::string> args);

// The two readers: each reads its pipe through a 64 KiB buffer until it ends (or fails, which ends
// it silently) and sends the lines of each read, in order, tagged "stdout" or "stderr". A line
// longer than 64 KiB arrives as pieces of at most that size (deps/output_lines.hpp). A send waits
// while the channel is full, so each reader holds at most a few reads' worth of output.
asio::awaitable<void> pump_stdout_lines(platform::PipeReader pipe, LineSender sender);
asio::awaitable<void> pump_stderr_lines(platform::PipeReader pipe, LineSender sender);

}  // namespace vantorin::deps
