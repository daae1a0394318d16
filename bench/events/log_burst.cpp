// The child of the event benchmarks: writes N log lines to standard output as fast as buffered
// output allows, like a tool that floods its console. Each line carries its number and the wall
// clock (CLOCK_REALTIME, microseconds) at which it was written, so a reader can tell each line's
// lag: "line <n> <µs> compiling vantorin module with some detail text".
//
//   log_burst N
#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
  const long lines = argc > 1 ? std::atol(argv[1]) : 20000;
  for (long n = 0; n < lines; ++n) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long us = static_cast<long long>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
    std::printf("line %ld %lld compiling vantorin module with some detail text\n", n, us);
  }
  return 0;
}
