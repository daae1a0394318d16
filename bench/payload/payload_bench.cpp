// Extraction time (Linux, Google Benchmark): extract_payload_from on a container of 16 or 256 MiB
// of executable-like data packed at level 19, against an in-process reference timed alternately in
// each iteration on the same container: the least any extractor does, libzstd's streaming decoder
// into a 256 KiB buffer, each chunk written to a file and added to a CRC-32. In-process, so that
// starting a process does not dominate the small size. "ratio" = extraction time / reference time.
// The memory side is measured by the payload_memory_* programs (run_memory_bench.sh).
#include "payload/extract.hpp"
#include "payload/header.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <zlib.h>
#include <zstd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path work_dir() {
  static const fs::path dir = [] {
    auto d = fs::temp_directory_path() / fmt::format("vantorin-payload-bench-{}", ::getpid());
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

const std::vector<std::uint8_t>& container(int mib) {
  static std::map<int, std::vector<std::uint8_t>> loaded;
  auto [it, fresh] = loaded.try_emplace(mib);
  if (fresh) {
    std::ifstream in(mib == 16 ? VANTORIN_BENCH_CONTAINER_16 : VANTORIN_BENCH_CONTAINER_256,
                     std::ios::binary);
    it->second.assign(std::istreambuf_iterator<char>(in), {});
  }
  return it->second;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The reference: decode, write, CRC; nothing else.
bool reference_extract(std::span<const std::uint8_t> body, const fs::path& out) {
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ZSTD_DCtx* ctx = ZSTD_createDCtx();
  std::vector<std::uint8_t> buffer(262'144);
  ZSTD_inBuffer input{body.data(), body.size(), 0};
  auto crc = ::crc32(0, nullptr, 0);
  bool ok = true;
  for (std::size_t hint = 1; ok && (hint != 0 || input.pos < input.size);) {
    ZSTD_outBuffer output{buffer.data(), buffer.size(), 0};
    hint = ZSTD_decompressStream(ctx, &output, &input);
    ok = !ZSTD_isError(hint) && ::write(fd, buffer.data(), output.pos) == static_cast<ssize_t>(output.pos);
    crc = ::crc32(crc, buffer.data(), static_cast<uInt>(output.pos));
  }
  benchmark::DoNotOptimize(crc);
  ZSTD_freeDCtx(ctx);
  return ::close(fd) == 0 && ok;
}

void BM_ExtractVsInProcessDecode(benchmark::State& state) {
  const auto& bytes = container(static_cast<int>(state.range(0)));
  const auto header = vantorin::payload::parse_payload_header(bytes);
  if (!header) {
    state.SkipWithError("the container cannot be read");
    return;
  }
  const auto body = std::span(bytes).subspan(header->data_offset);
  const fs::path folder = work_dir() / "extract";
  const fs::path reference = work_dir() / "reference.exe";
  double extract_total = 0, reference_total = 0;
  for (auto _ : state) {
    std::int64_t last_pct = -1;
    const auto start = Clock::now();
    const auto result = vantorin::payload::extract_payload_from(bytes, folder, last_pct, std::nullopt);
    const double extract_s = seconds_since(start);
    if (!result) {
      state.SkipWithError(result.error().chain().c_str());
      break;
    }
    const auto ref_start = Clock::now();
    if (!reference_extract(body, reference)) {
      state.SkipWithError("the reference failed");
      break;
    }
    const double reference_s = seconds_since(ref_start);
    state.SetIterationTime(extract_s);
    extract_total += extract_s;
    reference_total += reference_s;
  }
  state.counters["extract_ms"] = benchmark::Counter(extract_total * 1000, benchmark::Counter::kAvgIterations);
  state.counters["reference_ms"] = benchmark::Counter(reference_total * 1000, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = reference_total > 0 ? extract_total / reference_total : 0;
  state.counters["container_MiB"] = static_cast<double>(bytes.size()) / (1 << 20);
}
BENCHMARK(BM_ExtractVsInProcessDecode)->Arg(16)->Arg(256)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(work_dir(), ignored);
  return 0;
}
