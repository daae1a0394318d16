// Event throughput in the driver's path: `deps::run_streamed` on the burst child (log_burst, N
// lines as fast as it can), every line a "setup://log" event, against the reference: the same
// child's output read raw from a pipe in this process (burst_lines.hpp). The two alternate, round
// by round, in one run.
//  - events_memory_bench (Google Benchmark, memory host): the host only records each event's JSON
//    text. Counters: lines_per_s, ref_lines_per_s, ratio = run_streamed time / reference time.
//  - events_driver_bench (stdio host, as in vantorin-setup-driver): every event is a protocol line
//    on standard output, which this process reads back from a pipe (as the driver's peer does),
//    counting the lines and taking each one's lag from the write time it carries. One result line
//    per round on standard error, then the medians.
#include "bench/events/burst_lines.hpp"
#include "deps/run_streamed.hpp"
#include "runtime/runtime.hpp"
#include "shell/shell.hpp"


#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#ifdef VANTORIN_BENCH_MEMORY_HOST
#include "shell/memory/memory_host.hpp"

#include <benchmark/benchmark.h>
#endif

namespace {

using namespace vantorin;
using bench::Clock;

const std::string burst_child = VANTORIN_BENCH_LOG_BURST;

// Time of one run_streamed over `lines` lines; the child's exit code must be 0.
double time_run_streamed(const events::MaybeApp& app, long lines) {
  const auto start = Clock::now();
  auto code = runtime::block_on(
      deps::run_streamed(app, events::StepId::git, burst_child, {std::to_string(lines)}));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!code || *code != 0) {
    std::fprintf(stderr, "run_streamed failed\n");
    std::exit(1);
  }
  return seconds;
}

}  // namespace

#ifdef VANTORIN_BENCH_MEMORY_HOST

namespace {

void BM_RunStreamedVsPipe(benchmark::State& state) {
  const long lines = state.range(0);
  const shell::AppHandle app = shell::memory::make_app();
  double ours = 0, reference = 0;
  for (auto _ : state) {
    shell::memory::clear_records(app);
    const double a = time_run_streamed(app, lines);
    const auto b = bench::read_burst_raw(burst_child, lines);
    // One log event per line plus the command line.
    if (shell::memory::events(app).size() != static_cast<std::size_t>(lines) + 1 || b.lines != lines) {
      state.SkipWithError("lost lines");
      return;
    }
    ours += a;
    reference += b.seconds;
    state.SetIterationTime(a);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["lines_per_s"] = static_cast<double>(lines) * n / ours;
  state.counters["ref_lines_per_s"] = static_cast<double>(lines) * n / reference;
  state.counters["ratio"] = ours / reference;
}
BENCHMARK(BM_RunStreamedVsPipe)->Arg(20000)->Arg(200000)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

#else  // the stdio host

namespace {

// Reads the host's protocol lines back from the pipe that replaced standard output: counts the
// log events of the burst and takes each one's lag when it is read.
struct ProtocolReader {
  int fd = -1;
  std::atomic<long> seen{0};
  std::atomic<long long> last_read_us{0};
  std::mutex lock;
  std::vector<double> lags;

  void run() {
    std::vector<char> buffer(65536);
    std::string pending;
    for (;;) {
      const ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n <= 0) return;
      const long long now = bench::realtime_us();
      pending.append(buffer.data(), static_cast<std::size_t>(n));
      std::size_t from = 0;
      std::lock_guard guard(lock);
      for (std::size_t lf; (lf = pending.find('\n', from)) != std::string::npos; from = lf + 1) {
        const std::string_view text = std::string_view(pending).substr(from, lf - from);
        const auto at = text.find(R"("line":"line )");
        long number = 0;
        long long us = 0;
        if (at != std::string_view::npos && bench::parse_burst_line(text.substr(at + 8), number, us)) {
          lags.push_back(static_cast<double>(now - us) / 1000);
          last_read_us = now;
          ++seen;
        }
      }
      pending.erase(0, from);
    }
  }
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

// events_driver_bench [lines] [rounds]
int main(int argc, char** argv) {
  const long lines = argc > 1 ? std::atol(argv[1]) : 20000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0 || ::dup2(pipe_fds[1], STDOUT_FILENO) < 0) return 1;
  ::close(pipe_fds[1]);
  ProtocolReader reader;
  reader.fd = pipe_fds[0];
  std::thread reading([&] { reader.run(); });

  shell::RunSpec spec;
  spec.on_invoke = [](const shell::AppHandle&, shell::Invoke&) { return false; };
  spec.on_window_event = [](const shell::AppHandle&, const shell::WindowEvent&) {
    return shell::CloseAnswer::allow;
  };
  std::vector<double> ratios, p99s, ref_p99s;
  spec.on_ready = [&](const shell::AppHandle& app) {
    std::thread([&, app] {
      for (int round = 0; round < rounds; ++round) {
        {
          std::lock_guard guard(reader.lock);
          reader.lags.clear();
          reader.seen = 0;
        }
        const long long start_us = bench::realtime_us();
        (void)time_run_streamed(app, lines);
        // The run ends when its last event is written; it counts once the reader has it.
        while (reader.seen < lines) std::this_thread::sleep_for(std::chrono::microseconds(200));
        const double ours = static_cast<double>(reader.last_read_us - start_us) / 1e6;
        bench::LagStats lag;
        {
          std::lock_guard guard(reader.lock);
          lag = bench::lag_stats(reader.lags);
        }
        const auto ref = bench::read_burst_raw(burst_child, lines);
        ratios.push_back(ours / ref.seconds);
        p99s.push_back(lag.p99);
        ref_p99s.push_back(ref.lag.p99);
        std::fprintf(stderr,
                     "round %d: %ld lines: driver %.1f ms (lag p50 %.1f, p99 %.1f, max %.1f ms); "
                     "pipe read %.1f ms (lag p99 %.1f ms); ratio %.2f\n",
                     round, lines, ours * 1e3, lag.p50, lag.p99, lag.max, ref.seconds * 1e3,
                     ref.lag.p99, ours / ref.seconds);
      }
      std::fprintf(stderr, "median of %d rounds: ratio %.2f, driver lag p99 %.1f ms, pipe read lag p99 %.1f ms\n",
                   rounds, median(ratios), median(p99s), median(ref_p99s));
      (void)shell::destroy_window(app, "main");
    }).detach();
  };
  if (auto ran = shell::run(std::move(spec)); !ran) {
    std::fprintf(stderr, "%s\n", ran.error().chain().c_str());
    return 1;
  }
  ::close(STDOUT_FILENO);
  reading.join();
  return 0;
}

#endif
