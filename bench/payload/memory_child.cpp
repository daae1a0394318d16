// One extraction of the container embedded in this program (16 or 256 MiB of executable-like data
// packed at level 19, as the program ships), through the program's own `extract_payload`, into the
// folder given as the argument. Prints "<resident KiB at start> <peak resident KiB> <ms>": the
// resident set before the extraction and its peak over the whole process (VmRSS and VmHWM on
// Linux; the working set and its peak on Windows, which Wine reads from the same two values).
#include "payload/extract.hpp"

#include <chrono>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <fstream>
#include <string>
#endif

namespace {

struct Resident {
  long now_kib = -1;
  long peak_kib = -1;
};

Resident resident() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return {};
  return {static_cast<long>(counters.WorkingSetSize / 1024),
          static_cast<long>(counters.PeakWorkingSetSize / 1024)};
#else
  Resident r;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) r.now_kib = std::stol(line.substr(6));
    if (line.starts_with("VmHWM:")) r.peak_kib = std::stol(line.substr(6));
  }
  return r;
#endif
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  if (argc != 2) {
    std::fprintf(stderr, "usage: payload_memory_child FOLDER\n");
    return 2;
  }
  // The folder is made and opened before anything is measured, as the payload step opens it first.
  const std::filesystem::path folder(argv[1]);
  auto opened = vantorin::payload::open_created_folder(folder);
  if (!opened) {
    std::fprintf(stderr, "%s\n", opened.error().chain().c_str());
    return 1;
  }
  const Resident before = resident();
  const auto start = std::chrono::steady_clock::now();
  std::int64_t last_pct = -1;
  const auto installed = vantorin::payload::extract_payload(*opened, folder, last_pct, std::nullopt);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!installed) {
    std::fprintf(stderr, "%s\n", installed.error().chain().c_str());
    return 1;
  }
  std::printf("%ld %ld %.0f\n", before.now_kib, resident().peak_kib, ms);
  return 0;
}
