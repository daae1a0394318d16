/*
 * Asks the operating system for this process's peak memory, GetProcessMemoryInfo on Windows and
 * getrusage elsewhere, and reports it in bytes.
 */
#include "testing/peak_memory.hpp"

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

namespace vantorin::testing {

std::uint64_t peak_resident_bytes() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  // A failed query reads as 0.
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.PeakWorkingSetSize;
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // Linux counts in KiB
#endif
}

}  // namespace vantorin::testing
