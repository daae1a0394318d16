#include "platform/child_process.hpp"

#include "platform/os_error.hpp"
#include "platform/program_lookup.hpp"
#include "support/text.hpp"

#include <array>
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
                                    const std::vector<std::string>& args, ChildLifetime lifetime) {
  auto child = start_piped_child(program, args, lifetime);
  if (!child) return fail(std::move(child).error());
  CapturedOutput captured;
  // Both pipes are drained at once, so that a child filling one of them never blocks.
  std::thread err_reader([&] { drain(child->err, captured.err); });
  drain(child->out, captured.out);
  err_reader.join();
  auto code = wait_for_exit(child->process);
  if (!code) return fail(std::move(code).error());
  captured.exit_code = *code;
  return captured;
}

}  // namespace vantorin::platform
