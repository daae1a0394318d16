// Event throughput in the driver's path: `deps::run_streamed` on a child that writes N log lines
// as fast as it can, every line becoming a "setup://log" event, against the reference
// `sh -c '<same child> | wc -l'` (the same lines read raw from a pipe), timed alternately in the
// same run.
//  - events_memory_bench (Google Benchmark, memory host): the host only records each event's JSON
//    text. Counters: lines_per_s (run_streamed), ref_lines_per_s, ratio = run_streamed time /
//    reference time.
//  - events_driver_bench (stdio host, as in vantorin-setup-driver): every event is written as a
//    protocol line to standard output, which the caller pipes into a reader (`| wc -l`). It prints
//    one result line per round on standard error and ends.
#include "deps/run_streamed.hpp"
#include "runtime/runtime.hpp"
#include "shell/shell.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#ifdef VANTORIN_BENCH_MEMORY_HOST
#include "shell/memory/memory_host.hpp"

#include <benchmark/benchmark.h>
#endif

namespace {

using namespace vantorin;
using Clock = std::chrono::steady_clock;

constexpr const char* line_format = "log line %g: compiling vantorin module with some detail text";

std::vector<std::string> child_args(long lines) {
  return {"-f", line_format, std::to_string(lines)};
}

// Time of one run_streamed over `lines` lines; the child's exit code must be 0.
double time_run_streamed(const events::MaybeApp& app, long lines) {
  const auto start = Clock::now();
  auto code = runtime::block_on(deps::run_streamed(app, events::StepId::git, "seq", child_args(lines)));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!code || *code != 0) {
    std::fprintf(stderr, "run_streamed failed\n");
    std::exit(1);
  }
  return seconds;
}

// Time of `sh -c "seq … | wc -l"`; its count must be `lines`.
double time_reference(long lines) {
  const std::string command = fmt::format("seq -f '{}' {} | wc -l", line_format, lines);
  const auto start = Clock::now();
  FILE* pipe = ::popen(command.c_str(), "r");
  long counted = -1;
  if (pipe == nullptr || std::fscanf(pipe, "%ld", &counted) != 1) counted = -1;
  const int status = pipe ? ::pclose(pipe) : -1;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (status != 0 || counted != lines) {
    std::fprintf(stderr, "reference failed (%ld lines)\n", counted);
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
    const double b = time_reference(lines);
    // One log event per line plus the "$ seq …" line.
    if (shell::memory::events(app).size() != static_cast<std::size_t>(lines) + 1) {
      state.SkipWithError("lost events");
      return;
    }
    ours += a;
    reference += b;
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

// events_driver_bench [lines] [rounds]
int main(int argc, char** argv) {
  const long lines = argc > 1 ? std::atol(argv[1]) : 200000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  shell::RunSpec spec;
  spec.on_invoke = [](const shell::AppHandle&, shell::Invoke&) { return false; };
  spec.on_window_event = [](const shell::AppHandle&, const shell::WindowEvent&) {
    return shell::CloseAnswer::allow;
  };
  spec.on_ready = [lines, rounds](const shell::AppHandle& app) {
    std::thread([app, lines, rounds] {
      std::vector<double> ratios;
      for (int round = 0; round < rounds; ++round) {
        const double a = time_run_streamed(app, lines);
        const double b = time_reference(lines);
        std::fprintf(stderr,
                     "round %d: %ld lines: run_streamed %.1f ms (%.0f lines/s), reference %.1f ms "
                     "(%.0f lines/s), ratio %.2f\n",
                     round, lines, a * 1e3, static_cast<double>(lines) / a, b * 1e3,
                     static_cast<double>(lines) / b, a / b);
      }
      (void)shell::destroy_window(app, "main");
    }).detach();
  };
  if (auto ran = shell::run(std::move(spec)); !ran) {
    std::fprintf(stderr, "%s\n", ran.error().chain().c_str());
    return 1;
  }
  return 0;
}

#endif
