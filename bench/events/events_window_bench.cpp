// Event throughput in the window host (WebKitGTK, batched events), run under Xvfb. The page
// (bench/events/page) listens to "setup://log", shows the window and measures its idle frame
// rate for a second; then `bench_start` runs `deps::run_streamed` on a child that writes N lines
// (20,000 by default) at once, each a "setup://log" event to the page. The page counts them and
// reports its frame rate during the burst. Printed: lines per second from the child's start to
// the page's last event, against the reference `sh -c '<same child> | wc -l'` timed in the same
// run, and the burst frame rate against the idle one.
//
//   xvfb-run -a events_window_bench [lines]
#include "config/setup_context.hpp"
#include "deps/run_streamed.hpp"
#include "runtime/runtime.hpp"
#include "shell/shell.hpp"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace vantorin::config {
EmbeddedAssets bench_event_page_assets();
}

namespace {

using namespace vantorin;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr const char* line_format = "log line %g: compiling vantorin module with some detail text";

double reference_seconds(long lines) {
  const std::string command = fmt::format("seq -f '{}' {} | wc -l", line_format, lines);
  const auto start = Clock::now();
  FILE* pipe = ::popen(command.c_str(), "r");
  long counted = -1;
  if (pipe == nullptr || std::fscanf(pipe, "%ld", &counted) != 1) counted = -1;
  if (pipe) ::pclose(pipe);
  if (counted != lines) std::fprintf(stderr, "reference counted %ld lines\n", counted);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const long lines = argc > 1 ? std::atol(argv[1]) : 20000;
  const config::SetupContext context = config::build_context(config::bench_event_page_assets());
  Clock::time_point started{};
  std::atomic<bool> failed{false};

  shell::RunSpec spec;
  spec.context = &context;
  spec.on_window_event = [](const shell::AppHandle&, const shell::WindowEvent&) {
    return shell::CloseAnswer::allow;
  };
  spec.on_invoke = [&](const shell::AppHandle& app, shell::Invoke& call) {
    if (call.command == "show_window") {
      (void)shell::show_window(app, "main");
      shell::resolve(call.responder, nullptr);
      return true;
    }
    if (call.command == "bench_start") {
      // The page gets the number of events to expect: the "$ seq …" line and one per line.
      shell::resolve(call.responder, lines + 1);
      started = Clock::now();
      std::thread([app, lines, &failed] {
        auto code = runtime::block_on(deps::run_streamed(
            app, events::StepId::git, "seq", {"-f", line_format, std::to_string(lines)}));
        if (!code || *code != 0) failed = true;
      }).detach();
      return true;
    }
    if (call.command == "bench_result") {
      const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
      const json& r = std::get<json>(call.payload);
      const double reference = reference_seconds(lines);
      const long count = r.at("count").get<long>();
      const double idle_fps = r.at("idle").at("fps").get<double>();
      const double burst_fps = r.at("burst").at("fps").get<double>();
      std::printf(
          "events received by the page: %ld of %ld%s\n"
          "child start to last event in the page: %.1f ms, %.0f lines/s (first to last event in "
          "the page %.1f ms)\n"
          "reference (seq | wc -l): %.1f ms, %.0f lines/s; ratio (time) %.2f\n"
          "frame rate: idle %.1f fps (longest frame %.1f ms), during the burst %.1f fps "
          "(%d frames, longest frame %.1f ms); ratio burst/idle %.2f\n",
          count, lines + 1, failed ? " (child failed)" : "", seconds * 1e3,
          static_cast<double>(lines + 1) / seconds, r.at("page_ms").get<double>(), reference * 1e3,
          static_cast<double>(lines) / reference, seconds / reference, idle_fps,
          r.at("idle").at("longest_frame_ms").get<double>(), burst_fps,
          r.at("burst").at("frames").get<int>(), r.at("burst").at("longest_frame_ms").get<double>(),
          burst_fps / idle_fps);
      std::fflush(stdout);
      shell::resolve(call.responder, nullptr);
      (void)shell::destroy_window(app, "main");
      return true;
    }
    return false;
  };
  if (auto ran = shell::run(std::move(spec)); !ran) {
    std::fprintf(stderr, "%s\n", ran.error().chain().c_str());
    return 1;
  }
  return 0;
}
