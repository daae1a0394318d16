// Extraction benchmark. In one run:
//  - BM_ExtractVsZstdCli: extract_payload_from against the reference `zstd -d -c body > file`
//    followed by a CRC-32 pass over the result (256 KiB reads), timed alternately in each
//    iteration; the "ratio" counter is extraction time / reference time.
//  - BM_PeakMemory: a fresh process maps the container file (as the program maps its own image)
//    and extracts it; it reports its peak resident anonymous memory (the heap: buffer, decoder)
//    and its peak resident set, which also counts the mapped container pages it read.
// Input: executable-like data (mixed compressible content), packed at zstd level 9.
#include "payload/extract.hpp"
#include "testing/payload_builder.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vantorin::testing::Bytes;

fs::path work_dir() {
  static const fs::path dir = [] {
    auto d = fs::temp_directory_path() / fmt::format("vantorin-payload-bench-{}", ::getpid());
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

struct Input {
  Bytes container;
  std::size_t header_size = 0;
  fs::path container_file, body_file;
};

// One packed input per size in MiB, built once.
const Input& input(int mib) {
  static std::map<int, Input> inputs;
  auto [it, fresh] = inputs.try_emplace(mib);
  if (fresh) {
    const Bytes app = vantorin::testing::executable_like(static_cast<std::size_t>(mib) << 20);
    const Bytes header = vantorin::testing::container_header("1.0.0", app.size(),
                                                             vantorin::testing::crc32_of(app));
    const Bytes body = vantorin::testing::zstd_frame(app, 9);
    it->second.container = vantorin::testing::concat({header, body});
    it->second.header_size = header.size();
    it->second.container_file = work_dir() / fmt::format("payload-{}.vtpk", mib);
    it->second.body_file = work_dir() / fmt::format("body-{}.zst", mib);
    std::ofstream(it->second.container_file, std::ios::binary)
        .write(reinterpret_cast<const char*>(it->second.container.data()),
               static_cast<std::streamsize>(it->second.container.size()));
    std::ofstream(it->second.body_file, std::ios::binary)
        .write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
  }
  return it->second;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::uint32_t crc_of_file(const fs::path& path) {
  std::vector<char> buffer(262'144);
  std::ifstream in(path, std::ios::binary);
  auto crc = ::crc32(0, nullptr, 0);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
    crc = ::crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(in.gcount()));
  return static_cast<std::uint32_t>(crc);
}

void BM_ExtractVsZstdCli(benchmark::State& state) {
  const auto& in = input(static_cast<int>(state.range(0)));
  const fs::path folder = work_dir() / "extract";
  const fs::path reference = work_dir() / "reference.exe";
  const std::string command = fmt::format("zstd -q -d -c '{}' > '{}'", in.body_file.string(),
                                          reference.string());
  double extract_total = 0, reference_total = 0;
  for (auto _ : state) {
    std::int64_t last_pct = -1;
    const auto start = Clock::now();
    const auto result = vantorin::payload::extract_payload_from(in.container, folder, last_pct, std::nullopt);
    const double extract_s = seconds_since(start);
    if (!result) {
      state.SkipWithError(result.error().chain().c_str());
      break;
    }
    const auto ref_start = Clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("zstd -d failed");
      break;
    }
    benchmark::DoNotOptimize(crc_of_file(reference));
    const double reference_s = seconds_since(ref_start);
    state.SetIterationTime(extract_s);
    extract_total += extract_s;
    reference_total += reference_s;
  }
  state.counters["extract_ms"] = benchmark::Counter(extract_total * 1000, benchmark::Counter::kAvgIterations);
  state.counters["reference_ms"] = benchmark::Counter(reference_total * 1000, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = reference_total > 0 ? extract_total / reference_total : 0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (state.range(0) << 20));
}
BENCHMARK(BM_ExtractVsZstdCli)->Arg(16)->Arg(256)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  return -1;
}

// The child: maps the container file, extracts it, and prints "<peak anon KiB> <peak rss KiB>".
int run_memory_child(const char* container_file, const char* folder) {
  const int fd = ::open(container_file, O_RDONLY);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return 2;
  const auto size = static_cast<std::size_t>(st.st_size);
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapped == MAP_FAILED) return 2;
  std::atomic<bool> done{false};
  std::atomic<long> peak_anon{status_kib("RssAnon")};
  std::thread sampler([&] {
    while (!done) {
      peak_anon = std::max(peak_anon.load(), status_kib("RssAnon"));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  std::int64_t last_pct = -1;
  const auto result = vantorin::payload::extract_payload_from(
      {static_cast<const std::uint8_t*>(mapped), size}, folder, last_pct, std::nullopt);
  done = true;
  sampler.join();
  if (!result) return 3;
  std::printf("%ld %ld\n", peak_anon.load(), status_kib("VmHWM"));
  return 0;
}

void BM_PeakMemory(benchmark::State& state) {
  const auto& in = input(static_cast<int>(state.range(0)));
  const auto out = work_dir() / "memory.txt";
  const auto command = fmt::format("'{}' --memory-child '{}' '{}' > '{}'", fs::read_symlink("/proc/self/exe").string(),
                                   in.container_file.string(), (work_dir() / "memory").string(), out.string());
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the memory child failed");
      return;
    }
  }
  long anon = 0, rss = 0;
  std::ifstream(out) >> anon >> rss;
  state.counters["peak_anon_MiB"] = static_cast<double>(anon) / 1024;
  state.counters["peak_rss_MiB"] = static_cast<double>(rss) / 1024;
  state.counters["container_MiB"] = static_cast<double>(in.container.size()) / (1 << 20);
}
BENCHMARK(BM_PeakMemory)->Arg(16)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--memory-child") return run_memory_child(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(work_dir(), ignored);
  return 0;
}
