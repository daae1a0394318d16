// The child of the event benchmarks: writes N log lines to standard output as fast as buffered
// output allows, like a tool that floods its console. Each line carries its number and the wall
// clock (CLOCK_REALTIME, microseconds) at which it was written, so a reader can tell each line's
// lag: "line <n> <µs> compiling vantorin module with some detail text". With --line BYTES it writes
// one line of that many bytes instead, ending in "line 0 <µs>" with the time of its last write.
//
//   log_burst N
//   log_burst --line BYTES
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

long long realtime_us() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

void one_long_line(long bytes) {
  const std::string block(1 << 20, 'x');
  for (long left = bytes - 32; left > 0; left -= static_cast<long>(block.size())) {
    std::fwrite(block.data(), 1, std::min<std::size_t>(block.size(), static_cast<std::size_t>(left)), stdout);
  }
  std::printf(" line 0 %lld\n", realtime_us());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--line") == 0) {
    one_long_line(std::atol(argv[2]));
    return 0;
  }
  const long lines = argc > 1 ? std::atol(argv[1]) : 20000;
  for (long n = 0; n < lines; ++n) {
    std::printf("line %ld %lld compiling vantorin module with some detail text\n", n, realtime_us());
  }
  return 0;
}
