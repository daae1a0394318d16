#include "platform/child_process.hpp"

#include "platform/os_error.hpp"
#include "platform/program_lookup.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace vantorin::platform {
namespace {

#ifdef _WIN32
constexpr int file_not_found = ERROR_FILE_NOT_FOUND;
constexpr std::string_view folder_separators = "/\\";
#else
constexpr int file_not_found = ENOENT;
constexpr std::string_view folder_separators = "/";
#endif

// What the two readers of one capture share with its caller; under `lock`.
struct Capture {
  std::mutex lock;
  std::condition_variable changed;
  int open = 2;  // readers still reading
  bool too_large = false;
  std::optional<Error> sink_error;
  bool abandoned = false;  // the caller has returned: the readers hand nothing over any more
  std::string out;
  std::string err;
  OutputSink sink;
};

enum class Stream { out, err };

// Reads one output up to `limit` bytes. Past it, or once the sink fails, it stops at once; its
// pipe closes as it returns, so a child that writes on meets a broken pipe. A read error ends it
// like the end of the stream.
void read_capped(Capture& capture, PipeReader pipe, Stream stream, std::size_t limit) {
  std::vector<char> buffer(64 * 1024);
  std::size_t taken = 0;
  for (;;) {
    auto got = read_pipe(pipe, buffer);
    if (!got || *got == 0) break;
    std::lock_guard guard(capture.lock);
    if (capture.abandoned) break;
    const std::size_t room = limit - taken;
    const std::string_view piece(buffer.data(), std::min(*got, room));
    taken += piece.size();
    if (stream == Stream::out && capture.sink) {
      auto written = piece.empty() ? Result<void>{} : capture.sink(piece);
      if (!written) {
        capture.sink_error = std::move(written).error();
        break;
      }
    } else {
      (stream == Stream::out ? capture.out : capture.err).append(piece);
    }
    if (*got > room) {
      capture.too_large = true;
      break;
    }
  }
  std::lock_guard guard(capture.lock);
  --capture.open;
  capture.changed.notify_all();
}

}  // namespace

Result<std::filesystem::path> resolve_program(std::string_view program) {
  if (program.find_first_of(folder_separators) != std::string_view::npos) {
    return text_to_path(program);
  }
  if (auto found = find_system_program(program)) return *found;
  return fail(os_error(file_not_found));
}

Result<CapturedOutput> run_captured(const std::filesystem::path& program,
                                    const std::vector<std::string>& args, const CaptureLimits& limits) {
  return run_captured(program, args, limits, nullptr);
}

Result<CapturedOutput> run_captured(const std::filesystem::path& program,
                                    const std::vector<std::string>& args, const CaptureLimits& limits,
                                    OutputSink out) {
  auto child = start_piped_child(program, args);
  if (!child) return fail(std::move(child).error());
  // Both pipes are read at once, so that a child filling one of them never blocks. The readers
  // share the capture with this call: one that a process the child started still holds up (its
  // pipe stays open after the child ended) is left behind, and ends when that pipe closes.
  auto capture = std::make_shared<Capture>();
  capture->sink = std::move(out);
  const auto reader = [capture](PipeReader pipe, Stream stream, std::size_t limit) {
    read_capped(*capture, std::move(pipe), stream, limit);
  };
  std::thread out_reader(reader, std::move(child->out), Stream::out, limits.out_bytes);
  std::thread err_reader(reader, std::move(child->err), Stream::err, limits.err_bytes);

  const auto settled = [&] { return capture->open == 0 || capture->too_large || capture->sink_error; };
  const auto deadline = std::chrono::steady_clock::now() + limits.time.value_or(std::chrono::milliseconds(0));
  bool in_time = true;
  bool cut_short = false;
  {
    std::unique_lock guard(capture->lock);
    if (limits.time) in_time = capture->changed.wait_until(guard, deadline, settled);
    else capture->changed.wait(guard, settled);
    cut_short = capture->too_large || capture->sink_error;
  }
  if (in_time && !cut_short && limits.time) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    auto ended = wait_for_end(child->process, std::max(left, std::chrono::milliseconds(0)));
    in_time = ended && *ended;
  }
  const bool ended_by_us = !in_time || cut_short;
  if (ended_by_us) end_child(child->process);
  auto code = wait_for_exit(child->process);
  {
    std::lock_guard guard(capture->lock);
    capture->abandoned = true;
  }
  if (ended_by_us) {
    out_reader.detach();
    err_reader.detach();
  } else {
    out_reader.join();
    err_reader.join();
  }
  if (!in_time) {
    return fail(fmt::format("não respondeu em {} s",
                            std::chrono::duration_cast<std::chrono::seconds>(*limits.time).count()));
  }
  if (capture->sink_error) return fail(std::move(*capture->sink_error));
  if (!code) return fail(std::move(code).error());
  CapturedOutput captured;
  captured.exit_code = *code;
  captured.out = std::move(capture->out);
  captured.err = std::move(capture->err);
  captured.too_large = capture->too_large;
  return captured;
}

}  // namespace vantorin::platform
