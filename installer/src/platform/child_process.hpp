#pragma once
// Hidden child processes whose output is read through pipes. The child gets the null device as
// standard input, one pipe for standard output and one for standard error, no console window
// (CREATE_NO_WINDOW), and inherits nothing else: on Windows only the three handles are passed
// (PROC_THREAD_ATTRIBUTE_HANDLE_LIST), on POSIX every other descriptor is closed in the child.
// The working folder and the environment are the caller's.

#include "support/error.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantorin::platform {

#ifdef _WIN32
using NativeHandle = void*;
#else
using NativeHandle = int;
#endif

// The read end of a child's output pipe; closed when it goes away.
struct PipeReader {
  NativeHandle handle;
  explicit PipeReader(NativeHandle h);
  PipeReader(PipeReader&& other) noexcept;
  PipeReader& operator=(PipeReader&&) = delete;
  PipeReader(const PipeReader&) = delete;
  ~PipeReader();
};

// A started child: the process handle (Windows) or id (POSIX) until it has been waited for.
struct ChildProcess {
  NativeHandle handle;
  bool waited = false;
  bool ends_with_program = false;  // POSIX: listed for the end at exit until it has been waited for
  explicit ChildProcess(NativeHandle h);
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ~ChildProcess();
};

struct PipedChild {
  ChildProcess process;
  PipeReader out;
  PipeReader err;
};

// A program given as text: a bare name ("powershell") is looked up with find_system_program, and
// fails with the system's "file not found" error when it is nowhere; anything holding a folder
// part is taken as the path it names.
Result<std::filesystem::path> resolve_program(std::string_view program);

// Starts `program` (a path) with `args`, each passed as one argument (the standard Windows quoting
// on Windows). The child ends when this program ends: Windows puts it into a job object that ends
// its processes when the last handle to it closes, that is when this process ends, however it
// ends. The POSIX stand-in starts it in a process group of its own with a parent-death signal, and
// ends the group when the program exits or a fatal signal ends it (posix/program_children.hpp).
// Fails with the operating-system error.
Result<PipedChild> start_piped_child(const std::filesystem::path& program,
                                     const std::vector<std::string>& args);

// Reads what is available, up to the buffer's size; 0 at the end of the stream.
Result<std::size_t> read_pipe(PipeReader& pipe, std::span<char> buffer);

// Whether the child ended within `limit` (it is not reaped: wait_for_exit gives its code).
Result<bool> wait_for_end(ChildProcess& child, std::chrono::milliseconds limit);
// Ends the child by force (and, for one that ends with the program on POSIX, its process group);
// wait_for_exit still collects it.
void end_child(ChildProcess& child);

// Waits for the child to end and gives its 32-bit exit code. On POSIX a child ended by signal N
// gives 128 + N, as shells report it.
Result<std::uint32_t> wait_for_exit(ChildProcess& child);

// How much of a child's output a capture keeps, and how long it waits for the child.
struct CaptureLimits {
  std::size_t out_bytes = 0;  // of standard output
  std::size_t err_bytes = 0;  // of standard error
  std::optional<std::chrono::milliseconds> time;
};

struct CapturedOutput {
  std::uint32_t exit_code = 0;
  std::string out;  // the raw bytes of standard output, at most the limit's
  std::string err;  // the raw bytes of standard error, at most the limit's
  // An output went past its limit: the reading stopped there and the child was ended, so
  // `exit_code` is that of a child ended by force; `out` and `err` hold what came before.
  bool too_large = false;
};

// Where standard output goes instead of `CapturedOutput::out`, piece by piece as it is read (a
// download written to a file). A failure stops the reading and ends the child, and the capture
// fails with it.
using OutputSink = std::function<Result<void>(std::string_view)>;

// Starts the program, collects both outputs until they end, then waits for its exit. Blocking.
// Each output is read up to its limit and no further: one that goes past it ends the child at once
// (`too_large`), so memory stays bounded whatever the child writes. With a time limit, a program
// that has not ended and closed its outputs within it is ended and the run fails ("não respondeu
// em {} s"); what it wrote is dropped.
Result<CapturedOutput> run_captured(const std::filesystem::path& program,
                                    const std::vector<std::string>& args, const CaptureLimits& limits);
// The same with standard output handed to `out` (limited to `limits.out_bytes` all the same).
Result<CapturedOutput> run_captured(const std::filesystem::path& program,
                                    const std::vector<std::string>& args, const CaptureLimits& limits,
                                    OutputSink out);

}  // namespace vantorin::platform
