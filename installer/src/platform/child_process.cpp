#include "platform/child_process.hpp"

#include "platform/os_error.hpp"
#include "platform/program_lookup.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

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

struct Collected {
  std::mutex lock;
  std::condition_variable closed;
  int open = 2;  // readers still reading
  std::string out;
  std::string err;
};

// Reads the pipe to its end; a read error ends it like the end of the stream.
void drain(PipeReader& pipe, std::string& into) {
  std::array<char, 8192> buffer;
  for (;;) {
    auto got = read_pipe(pipe, buffer);
    if (!got || *got == 0) return;
    into.append(buffer.data(), *got);
  }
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
                                    const std::vector<std::string>& args,
                                    std::optional<std::chrono::milliseconds> time_limit) {
  auto child = start_piped_child(program, args);
  if (!child) return fail(std::move(child).error());
  // Both pipes are drained at once, so that a child filling one of them never blocks. Each reader
  // owns its pipe and its share of the output: when the limit passes, a reader that a process the
  // child started still holds up is left behind, and ends when that pipe closes.
  auto collected = std::make_shared<Collected>();
  const auto reader = [collected](PipeReader pipe, std::string Collected::*into) {
    std::string bytes;
    drain(pipe, bytes);
    std::lock_guard guard(collected->lock);
    collected.get()->*into = std::move(bytes);
    --collected->open;
    collected->closed.notify_all();
  };
  std::thread out_reader(reader, std::move(child->out), &Collected::out);
  std::thread err_reader(reader, std::move(child->err), &Collected::err);

  bool in_time = true;
  if (time_limit) {
    const auto deadline = std::chrono::steady_clock::now() + *time_limit;
    {
      std::unique_lock guard(collected->lock);
      in_time = collected->closed.wait_until(guard, deadline, [&] { return collected->open == 0; });
    }
    if (in_time) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      auto ended = wait_for_end(child->process, std::max(left, std::chrono::milliseconds(0)));
      in_time = ended && *ended;
    }
  }
  if (!in_time) {
    end_child(child->process);
    (void)wait_for_exit(child->process);
    out_reader.detach();
    err_reader.detach();
    return fail(fmt::format("não respondeu em {} s",
                            std::chrono::duration_cast<std::chrono::seconds>(*time_limit).count()));
  }
  out_reader.join();
  err_reader.join();
  auto code = wait_for_exit(child->process);
  if (!code) return fail(std::move(code).error());
  CapturedOutput captured;
  captured.exit_code = *code;
  captured.out = std::move(collected->out);
  captured.err = std::move(collected->err);
  return captured;
}

}  // namespace vantorin::platform
