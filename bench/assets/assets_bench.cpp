// Asset serving: for every entry of this build's embedded asset table, `serve_asset` (the lookup,
// the brotli decompression that happens on every request and the content type) against the
// reference `brotli -d -c <entry's stored stream> > /dev/null`, started as a process, timed
// alternately in each iteration. A third timing, `brotli --version` started the same way, shows
// how much of the reference is only the start of a process.
// 50 iterations per entry (the manual time is the serving alone, so a minimum time would start
// thousands of processes). Counters per entry: size_KiB (decompressed), serve_us, cli_us, cli_start_us,
// ratio = serve time / reference time.
#include "shell/embedded_assets.hpp"
#include "shell/serve_asset.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace vantorin;
using Clock = std::chrono::steady_clock;

fs::path work_dir() {
  static const fs::path dir = [] {
    auto d = fs::temp_directory_path() / fmt::format("vantorin-assets-bench-{}", ::getpid());
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// Starts `argv` with standard output on /dev/null and waits; the seconds it took.
double time_process(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  int status = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    ::waitpid(pid, &status, 0);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", args[0].c_str());
    std::exit(1);
  }
  return seconds;
}

void BM_Serve(benchmark::State& state, const shell::AssetEntry* entry, fs::path stored) {
  const shell::EmbeddedAssets assets = shell::embedded_assets();
  const std::vector<std::string> cli = {"brotli", "-d", "-c", stored.string()};
  const std::vector<std::string> cli_start = {"brotli", "--version"};
  double serve = 0, reference = 0, start_only = 0;
  std::size_t size = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto served = shell::serve_asset(assets, entry->path);
    const double a = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!served || served->path != entry->path) {
      state.SkipWithError("not served");
      return;
    }
    size = served->bytes.size();
    benchmark::DoNotOptimize(served->bytes.data());
    const double b = time_process(cli);
    const double c = time_process(cli_start);
    serve += a;
    reference += b;
    start_only += c;
    state.SetIterationTime(a);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["size_KiB"] = static_cast<double>(size) / 1024.0;
  state.counters["serve_us"] = serve / n * 1e6;
  state.counters["cli_us"] = reference / n * 1e6;
  state.counters["cli_start_us"] = start_only / n * 1e6;
  state.counters["ratio"] = serve / reference;
}

}  // namespace

int main(int argc, char** argv) {
  const shell::EmbeddedAssets assets = shell::embedded_assets();
  int index = 0;
  for (const shell::AssetEntry& entry : assets.entries) {
    const fs::path stored = work_dir() / fmt::format("{}.br", index++);
    std::ofstream(stored, std::ios::binary)
        .write(reinterpret_cast<const char*>(entry.stored.data()),
               static_cast<std::streamsize>(entry.stored.size()));
    benchmark::RegisterBenchmark(std::string(entry.path).c_str(), BM_Serve, &entry, stored)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(50);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(work_dir(), ignored);
  return 0;
}
