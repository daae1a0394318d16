#include "deps/run_streamed.hpp"

#include "deps/output_lines.hpp"
#include "runtime/runtime.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <vector>
#include <utility>

namespace vantorin::deps {
namespace {

constexpr std::size_t read_buffer_size = 64 * 1024;
// Batches of one read each that may wait for the runner: a child that prints faster than its lines
// reach the page waits for them instead of piling its output up in memory.
constexpr std::size_t queued_batches = 4;

// Reads the pipe to its end on the calling thread, sending the lines that each read completes.
// A failed read ends the reader at once, without a trace.
void read_lines(platform::PipeReader& pipe, const LineSender& sender, std::string_view stream) {
  OutputLines lines;
  StreamLines batch{stream, {}};
  const LineSink sink = [&](std::string line) { batch.lines.push_back(std::move(line)); };
  const auto send_batch = [&] {
    if (batch.lines.empty()) return;
    runtime::send(sender, std::exchange(batch, StreamLines{stream, {}}));
  };
  std::vector<char> buffer(read_buffer_size);
  for (;;) {
    auto read = platform::read_pipe(pipe, buffer);
    if (!read) return;
    if (*read == 0) break;
    feed_output(lines, std::string_view(buffer.data(), *read), sink);
    send_batch();
  }
  finish_output(lines, sink);
  send_batch();
}

// The whole stream is read on one thread of the blocking pool: a burst of output then costs one
// read per 64 KiB, with no hand-over between threads for each read.
asio::awaitable<void> pump_lines(platform::PipeReader pipe, LineSender sender,
                                 std::string_view stream) {
  (void)co_await runtime::spawn_blocking(
      [&pipe, &sender, stream] { read_lines(pipe, sender, stream); });
}

}  // namespace

asio::awaitable<void> pump_stdout_lines(platform::PipeReader pipe, LineSender sender) {
  return pump_lines(std::move(pipe), std::move(sender), "stdout");
}

asio::awaitable<void> pump_stderr_lines(platform::PipeReader pipe, LineSender sender) {
  return pump_lines(std::move(pipe), std::move(sender), "stderr");
}

asio::awaitable<Result<std::uint32_t>> run_streamed(events::MaybeApp app, events::StepId step,
                                                    std::string program,
                                                    std::vector<std::string> args) {
  events::emit_log_line(app, step, "info", fmt::format("$ {} {}", program, fmt::join(args, " ")));

  auto started = [&]() -> Result<platform::PipedChild> {
    auto path = platform::resolve_program(program);
    if (!path) return fail(std::move(path).error());
    return platform::start_piped_child(*path, args);
  }();
  if (!started) {
    co_return fail(context(fmt::format("não consegui iniciar {}", program), std::move(started).error()));
  }

  {
    auto [sender, receiver] = runtime::make_channel<StreamLines>(queued_batches);
    runtime::spawn(pump_stdout_lines(std::move(started->out), sender));
    runtime::spawn(pump_stderr_lines(std::move(started->err), sender));
    sender = {};  // ours goes; the channel closes when both readers are done
    while (auto batch = co_await runtime::receive(receiver)) {
      events::emit_log_lines(app, step, batch->stream, batch->lines);
    }
  }

  auto code = co_await runtime::spawn_blocking(
      [&process = started->process] { return platform::wait_for_exit(process); });
  if (!code) co_return fail(context("esperando processo filho", std::move(code).error()));
  co_return *code;
}

}  // namespace vantorin::deps
