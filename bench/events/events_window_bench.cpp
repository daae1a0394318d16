// The log burst in the window host (WebKitGTK, batched events) with the real page, run under Xvfb.
// The host answers the page's start-up calls with a plan of its own; a probe script, added after
// the bridge scripts, measures the page's idle frame rate for a second once the window is shown,
// clicks "Instalar" and "Instalar agora", and the host answers `start_install` by running
// `deps::run_streamed` on the burst child (log_burst, 20,000 lines by default), every line a
// "setup://log" event to the page's log view. On every frame the probe reads the log view's last
// row: each line is visible from the first frame that shows it or a later line, and its lag is that
// frame's time less the write time the line carries. It reports when the last line is visible.
// Printed: the last line's lag, the lag percentiles, the frame rate during the burst against the
// idle one, and the time from the child's start to the last line visible against the reference
// (the same child read raw from a pipe in this process, just after).
//
//   xvfb-run -a events_window_bench [lines]
#include "bench/events/burst_lines.hpp"
#include "config/generated_context.hpp"
#include "deps/run_streamed.hpp"
#include "runtime/runtime.hpp"
#include "shell/shell.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace vantorin;
using nlohmann::json;

const std::string burst_child = VANTORIN_BENCH_LOG_BURST;

constexpr std::string_view probe_template = R"JS(
(() => {
  const lines = __LINES__;
  const bridge = window.__VANTORIN__;
  const wall = (t) => performance.timeOrigin + t;
  // The probe's own work per event is one push: the lines' write times are read from them and
  // the lags worked out once the last line shows, so the burst carries no more than the page's work.
  const received = [];
  let firstArrival = 0;
  let shown = -1;
  let finished = false;
  const showings = [];  // [frame time, first line newly visible, last line newly visible]
  let frames = [];
  let recording = false;

  const button = (name) =>
    [...document.querySelectorAll('main button')].find((b) => b.textContent.trim() === name && !b.disabled);
  const lastShown = () => {
    const view = document.querySelector('[data-testid="log-view"]');
    const row = view && view.lastElementChild;
    const match = row && /line (\d+) \d+/.exec(row.textContent);
    return match ? Number(match[1]) : -1;
  };
  const stats = (list) => {
    let longest = 0;
    for (let i = 1; i < list.length; i += 1) longest = Math.max(longest, list[i] - list[i - 1]);
    const span = list.length > 1 ? list[list.length - 1] - list[0] : 0;
    return { frames: list.length, fps: span > 0 ? ((list.length - 1) * 1000) / span : 0, longest_frame_ms: longest };
  };
  const percentile = (sorted, q) => sorted[Math.floor(q * (sorted.length - 1))];

  function finish() {
    finished = true;
    const burst = stats(frames.filter((t) => t >= firstArrival));
    const written = new Float64Array(lines);
    for (const line of received) {
      const match = /^line (\d+) (\d+)/.exec(line);
      if (match) written[Number(match[1])] = Number(match[2]) / 1000;
    }
    const lags = [];
    for (const [now, from, to] of showings) for (let i = from; i <= to; i += 1) lags.push(now - written[i]);
    const sorted = Float64Array.from(lags).sort();
    const [lastFrame] = showings[showings.length - 1];
    bridge.invoke('bench_result', {
      visible: lags.length, last_lag_ms: lastFrame - written[lines - 1],
      lag_p50_ms: percentile(sorted, 0.5), lag_p99_ms: percentile(sorted, 0.99), lag_max_ms: sorted[sorted.length - 1],
      idle: window.benchIdle, burst,
    });
  }

  function onFrame(t) {
    const now = wall(t);
    if (recording) frames.push(now);
    if (received.length > 0 && !finished) {
      const last = Math.min(lastShown(), lines - 1);
      if (last > shown) {
        showings.push([now, shown + 1, last]);
        shown = last;
      }
      if (shown === lines - 1) finish();
    }
    requestAnimationFrame(onFrame);
  }

  const until = (test) => new Promise((resolve) => {
    const poll = () => (test() ? resolve(test()) : setTimeout(poll, 20));
    poll();
  });

  bridge.event.listen('setup://log', (event) => {
    if (received.length === 0) firstArrival = performance.timeOrigin + performance.now();
    received.push(event.payload.line);
  });

  window.addEventListener('DOMContentLoaded', async () => {
    await until(() => document.visibilityState === 'visible' && button('Instalar'));
    requestAnimationFrame(onFrame);
    await new Promise((resolve) => setTimeout(resolve, 300));
    recording = true;
    await new Promise((resolve) => setTimeout(resolve, 1000));
    window.benchIdle = stats(frames);
    frames = [];
    button('Instalar').click();
    (await until(() => button('Instalar agora'))).click();
    // The burst starts once the progress screen has come in (the leaving screen's exit and this
    // one's entrance take about 0.6 s): it measures the log, not the change of screen.
    await until(() => {
      const screen = document.querySelector('main [data-screen="install"]');
      return screen && getComputedStyle(screen).opacity === '1' && screen.querySelector('[data-testid="log-view"]');
    });
    bridge.invoke('bench_burst');
  });
})();
)JS";

json bench_plan() {
  return {{"mode", "install"},        {"app_version", "2.0.1"},
          {"app_fix", 0},             {"payload_empty", false},
          {"default_dir", "/tmp/vantorin-bench"}, {"existing", nullptr},
          {"deps", json::array()},    {"webview2", "2.50"},
          {"origin", nullptr},        {"app_running", false}};
}

}  // namespace

int main(int argc, char** argv) {
  const long lines = argc > 1 ? std::atol(argv[1]) : 20000;
  std::string probe(probe_template);
  probe.replace(probe.find("__LINES__"), 9, std::to_string(lines));
  shell::SetupContext context = config::build_context(shell::embedded_assets());
  context.page_scripts.push_back(probe);
  bench::Clock::time_point started{};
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
    } else if (call.command == "setup_plan") {
      shell::resolve(call.responder, shell::Answer::parse(bench_plan().dump()));
    } else if (call.command == "self_update_check") {
      shell::resolve(call.responder, nullptr);
    } else if (call.command == "start_install") {
      shell::resolve(call.responder, nullptr);
    } else if (call.command == "bench_burst") {
      shell::resolve(call.responder, nullptr);
      started = bench::Clock::now();
      std::thread([app, lines, &failed] {
        auto code = runtime::block_on(
            deps::run_streamed(app, events::StepId::git, burst_child, {std::to_string(lines)}));
        if (!code || *code != 0) failed = true;
      }).detach();
    } else if (call.command == "bench_result") {
      const double seconds = std::chrono::duration<double>(bench::Clock::now() - started).count();
      const json& r = std::get<json>(call.payload);
      const auto reference = bench::read_burst_raw(burst_child, lines);
      const double idle_fps = r.at("idle").at("fps").get<double>();
      const double burst_fps = r.at("burst").at("fps").get<double>();
      std::printf(
          "lines visible in the log view: %ld of %ld%s\n"
          "last line visible %.1f ms after the child wrote it; lag p50 %.1f ms, p99 %.1f ms, max %.1f ms\n"
          "frame rate: idle %.1f fps (longest frame %.1f ms), during the burst %.1f fps (%d frames, "
          "longest frame %.1f ms); ratio burst/idle %.2f\n"
          "child start to last line visible %.1f ms; reference (pipe read in-process) %.1f ms "
          "(lag p99 %.1f ms); ratio %.2f\n",
          r.at("visible").get<long>(), lines, failed ? " (child failed)" : "",
          r.at("last_lag_ms").get<double>(), r.at("lag_p50_ms").get<double>(),
          r.at("lag_p99_ms").get<double>(), r.at("lag_max_ms").get<double>(), idle_fps,
          r.at("idle").at("longest_frame_ms").get<double>(), burst_fps,
          r.at("burst").at("frames").get<int>(), r.at("burst").at("longest_frame_ms").get<double>(),
          idle_fps > 0 ? burst_fps / idle_fps : 0, seconds * 1e3, reference.seconds * 1e3,
          reference.lag.p99, seconds / reference.seconds);
      std::fflush(stdout);
      shell::resolve(call.responder, nullptr);
      (void)shell::destroy_window(app, "main");
    } else {
      return false;
    }
    return true;
  };
  if (auto ran = shell::run(std::move(spec)); !ran) {
    std::fprintf(stderr, "%s\n", ran.error().chain().c_str());
    return 1;
  }
  return 0;
}
