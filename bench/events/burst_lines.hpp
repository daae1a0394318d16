#pragma once
// What the event benchmarks share: the burst child, the reference (the same child's output read
// raw from a pipe in this process), and the lag of each line from the time it carries.
#include "platform/child_process.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline long long realtime_us() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

// The number and the write time of a "line <n> <µs> …" text; false for any other text.
inline bool parse_burst_line(std::string_view text, long& n, long long& us) {
  if (!text.starts_with("line ")) return false;
  char* end = nullptr;
  const std::string head(text.substr(5, 40));
  n = std::strtol(head.c_str(), &end, 10);
  us = std::strtoll(end, nullptr, 10);
  return us > 0;
}

// Lags in milliseconds: the median, the 99th percentile and the largest.
struct LagStats {
  double p50 = 0, p99 = 0, max = 0;
};

inline LagStats lag_stats(std::vector<double> lags) {
  if (lags.empty()) return {};
  std::sort(lags.begin(), lags.end());
  const auto at = [&](double q) { return lags[static_cast<std::size_t>(q * (lags.size() - 1))]; };
  return {at(0.5), at(0.99), lags.back()};
}

struct BurstRun {
  double seconds = 0;  // from the child's start to the last line read
  long lines = 0;
  LagStats lag;
};

// The reference: the burst child's standard output read raw from its pipe in this process, 64 KiB
// at a time, each line's lag taken as it is read.
inline BurstRun read_burst_raw(const std::string& child, long lines) {
  BurstRun run;
  std::vector<double> lags;
  lags.reserve(static_cast<std::size_t>(lines));
  const auto start = Clock::now();
  auto started = vantorin::platform::start_piped_child(child, {std::to_string(lines)});
  if (!started) {
    std::fprintf(stderr, "cannot start %s\n", child.c_str());
    std::exit(1);
  }
  std::array<char, 65536> buffer;
  std::string pending;
  for (;;) {
    auto read = vantorin::platform::read_pipe(started->out, buffer);
    if (!read || *read == 0) break;
    const long long now = realtime_us();
    pending.append(buffer.data(), *read);
    std::size_t from = 0;
    for (std::size_t lf; (lf = pending.find('\n', from)) != std::string::npos; from = lf + 1) {
      long n = 0;
      long long us = 0;
      if (parse_burst_line(std::string_view(pending).substr(from, lf - from), n, us)) {
        lags.push_back(static_cast<double>(now - us) / 1000);
        ++run.lines;
      }
    }
    pending.erase(0, from);
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  (void)vantorin::platform::wait_for_exit(started->process);
  run.lag = lag_stats(std::move(lags));
  return run;
}

}  // namespace bench
