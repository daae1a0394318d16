// A child's output in the window host (WebKitGTK) with the real page, run under Xvfb. The host
// answers the page's start-up calls with a plan of its own; a probe script, added after the bridge
// scripts, waits for the window to show, lets it idle for a second, clicks "Instalar" and
// "Instalar agora", and the host answers by running `deps::run_streamed` on the burst child
// (log_burst: N lines, or one line of N bytes), every line a "setup://log" event, then sends
// "setup://done" as the installation does at its end. On every frame the probe looks at the log
// view's last row and for the done screen.
//
// Printed, for the one case of the run:
// - the window's peak memory over its idle peak: this process (the host) and the page's web
//   process, each from its peak resident size (VmHWM), reset before the idle second and again
//   just before the burst;
// - the time from the child's last line (the time it carries) to that line on screen, beside the
//   engine's own cost of taking the same output into the page: the same events, in script
//   evaluations of at most 1 MiB each followed by a drawn frame, handed to a function that does
//   nothing, measured in this run once the done screen shows;
// - the time from the run's end (run_streamed returned) to the done screen, beside the engine's
//   own cost of one small event and a drawn frame;
// - the frame rate during the burst against the idle one.
//
//   xvfb-run -a events_window_bench <lines> | --line <bytes>
#include "bench/events/burst_lines.hpp"
#include "config/generated_context.hpp"
#include "deps/run_streamed.hpp"
#include "events/emit.hpp"
#include "runtime/runtime.hpp"
#include "shell/shell.hpp"
#include "shell/webkitgtk/host.hpp"

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vantorin;
using nlohmann::json;

const std::string burst_child = VANTORIN_BENCH_LOG_BURST;
constexpr std::size_t reference_batch_bytes = 1 << 20;

constexpr std::string_view probe_template = R"JS(
(() => {
  const lastLine = __LAST__;
  const bridge = window.__VANTORIN__;
  const wall = (t) => performance.timeOrigin + t;
  window.__benchSink = () => {};
  let frames = [];
  let recording = false;
  let burst = false;
  let lastSeen = 0;
  let lastWritten = 0;
  let doneSeen = 0;
  let reported = false;

  const button = (name) =>
    [...document.querySelectorAll('main button')].find((b) => b.textContent.trim() === name && !b.disabled);
  // The write time the last line carries, once it is the log view's last row.
  const lastRowWritten = () => {
    const view = document.querySelector('[data-testid="log-view"]');
    const row = view && view.lastElementChild;
    if (!row) return null;
    const text = row.textContent;
    const match = /line (\d+) (\d+)/.exec(text.length > 200 ? text.slice(-200) : text);
    return match && Number(match[1]) === lastLine ? Number(match[2]) / 1000 : null;
  };
  const stats = (list) => {
    let longest = 0;
    for (let i = 1; i < list.length; i += 1) longest = Math.max(longest, list[i] - list[i - 1]);
    const span = list.length > 1 ? list[list.length - 1] - list[0] : 0;
    return { frames: list.length, fps: span > 0 ? ((list.length - 1) * 1000) / span : 0, longest_frame_ms: longest };
  };

  function onFrame(t) {
    const now = wall(t);
    if (recording) frames.push(now);
    if (burst && !lastSeen) {
      const written = lastRowWritten();
      if (written !== null) {
        lastSeen = now;
        lastWritten = written;
        bridge.invoke('bench_last_seen');
      }
    }
    if (burst && !doneSeen && document.querySelector('main [data-screen="done"]')) doneSeen = now;
    if (doneSeen && !reported) {
      reported = true;
      bridge.invoke('bench_result', {
        last_seen: lastSeen, last_written: lastWritten, done_seen: doneSeen,
        idle: window.benchIdle, burst: stats(frames),
      });
    }
    requestAnimationFrame(onFrame);
  }

  const until = (test) => new Promise((resolve) => {
    const poll = () => (test() ? resolve(test()) : setTimeout(poll, 20));
    poll();
  });

  window.addEventListener('DOMContentLoaded', async () => {
    await until(() => document.visibilityState === 'visible' && button('Instalar'));
    requestAnimationFrame(onFrame);
    await new Promise((resolve) => setTimeout(resolve, 300));
    await bridge.invoke('bench_idle');
    recording = true;
    await new Promise((resolve) => setTimeout(resolve, 1000));
    window.benchIdle = stats(frames);
    await bridge.invoke('bench_idle_peak');
    button('Instalar').click();
    (await until(() => button('Instalar agora'))).click();
    // The burst starts once the progress screen has come in (the leaving screen's exit and this
    // one's entrance take about 0.6 s): it measures the log, not the change of screen.
    await until(() => {
      const screen = document.querySelector('main [data-screen="install"]');
      return screen && getComputedStyle(screen).opacity === '1' && screen.querySelector('[data-testid="log-view"]');
    });
    frames = [];
    burst = true;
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

// The output of one case: N lines, or one line of N bytes.
struct Case {
  bool one_line = false;
  long count = 20000;
  std::vector<std::string> child_args() const {
    if (one_line) return {"--line", std::to_string(count)};
    return {std::to_string(count)};
  }
  long last_line() const { return one_line ? 0 : count - 1; }
};

// Memory of a process from /proc: its peak resident size in KiB, and the reset of that peak.
long peak_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
  }
  return -1;
}
void reset_peak(pid_t pid) { std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5"; }

// The page's web process: the child of this process that WebKit names so.
pid_t web_process() {
  DIR* proc = ::opendir("/proc");
  pid_t found = -1;
  while (dirent* entry = proc ? ::readdir(proc) : nullptr) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string name = text.substr(open + 1, close - open - 1);
    const pid_t parent = std::atoi(text.c_str() + close + 4);
    if (parent == ::getpid() && name.starts_with("WebKitWebProces")) found = pid;
  }
  if (proc) ::closedir(proc);
  return found;
}

struct Peaks {
  long host = 0, web = 0;
};
Peaks read_peaks(pid_t web) { return {peak_kib(::getpid()), peak_kib(web)}; }

// The case's events as the reference takes them: "[name,payload]" items in batches of at most
// reference_batch_bytes, made one at a time (the runner's 64 KiB pieces for the one long line).
struct ReferenceBatches {
  Case c;
  long next = 0;
  std::string take() {
    std::string batch;
    const std::string stamp = std::to_string(bench::realtime_us());
    while ((c.one_line ? next * 65536 < c.count : next < c.count) && batch.size() < reference_batch_bytes) {
      std::string text = c.one_line ? std::string(std::min<long>(65536, c.count - next * 65536), 'x')
                                    : "line " + std::to_string(next) + " " + stamp +
                                          " compiling vantorin module with some detail text";
      if (!batch.empty()) batch += ',';
      batch += R"(["setup://log",)" + events::log_payload_text(events::StepId::git, "stdout", text, 0) + "]";
      ++next;
    }
    return batch;
  }
};

// The engine's own costs: the case's output handed to the page batch after batch, each in one
// script evaluation followed by a drawn frame, then one small event and a frame; the time of each
// from its evaluation to its frame, the making of the batches left out.
struct EngineReference {
  WebKitWebView* view = nullptr;
  ReferenceBatches* lines = nullptr;
  int stage = 0;  // 0: the output's batches, 1: the one small event, 2: finished
  int issued_stage = 0;
  double lines_ms = 0, done_ms = 0;
  bench::Clock::time_point issued{};
  std::function<void()> finished;

  // The next batch, and in `issued_stage` the stage it belongs to.
  std::string next_batch() {
    issued_stage = stage;
    if (stage == 0) {
      std::string batch = lines->take();
      if (!batch.empty()) return batch;
      issued_stage = stage = 1;
    }
    if (stage == 1) {
      stage = 2;
      return R"(["setup://done",{"elapsedMs":1,"installDir":"/tmp/vantorin-bench","ok":true,"warnings":[]}])";
    }
    return {};
  }

  static void frame_drawn(GObject* view, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<EngineReference*>(data);
    GError* error = nullptr;
    if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
      g_object_unref(value);
    }
    g_clear_error(&error);
    const double ms = std::chrono::duration<double, std::milli>(bench::Clock::now() - self->issued).count();
    (self->issued_stage == 0 ? self->lines_ms : self->done_ms) += ms;
    self->send();
  }

  void send() {
    const std::string batch = next_batch();
    if (batch.empty()) {
      finished();
      return;
    }
    const std::string script = "window.__benchSink([" + batch + "]);";
    issued = bench::Clock::now();
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    static const char* after_frame = "return window.__vantorinFrameDrawn();";
    webkit_web_view_call_async_javascript_function(view, after_frame, -1, nullptr, nullptr, nullptr, nullptr,
                                                   frame_drawn, this);
  }
};

double mib(long kib) { return static_cast<double>(kib) / 1024; }

}  // namespace

int main(int argc, char** argv) {
  Case c;
  if (argc > 2 && std::strcmp(argv[1], "--line") == 0) {
    c.one_line = true;
    c.count = std::atol(argv[2]);
  } else if (argc > 1) {
    c.count = std::atol(argv[1]);
  }
  std::string probe(probe_template);
  probe.replace(probe.find("__LAST__"), 8, std::to_string(c.last_line()));
  shell::SetupContext context = config::build_context(shell::embedded_assets());
  context.page_scripts.push_back(probe);
  std::atomic<bool> failed{false};
  std::atomic<long long> run_ended_us{0};
  pid_t web = -1;
  Peaks idle;
  Peaks at_last_line;  // the peaks once the last line showed, before the done screen
  EngineReference reference;
  ReferenceBatches batches{c};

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
    } else if (call.command == "self_update_check" || call.command == "start_install") {
      shell::resolve(call.responder, nullptr);
    } else if (call.command == "bench_idle") {
      web = web_process();
      reset_peak(::getpid());
      reset_peak(web);
      shell::resolve(call.responder, nullptr);
    } else if (call.command == "bench_idle_peak") {
      idle = read_peaks(web);
      shell::resolve(call.responder, nullptr);
    } else if (call.command == "bench_burst") {
      reset_peak(::getpid());
      reset_peak(web);
      shell::resolve(call.responder, nullptr);
      std::thread([app, c, &failed, &run_ended_us] {
        const auto started = bench::Clock::now();
        auto code = runtime::block_on(deps::run_streamed(app, events::StepId::git, burst_child, c.child_args()));
        if (!code || *code != 0) failed = true;
        run_ended_us = bench::realtime_us();
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(bench::Clock::now() - started);
        events::emit_done(app, "/tmp/vantorin-bench", static_cast<std::uint64_t>(elapsed.count()), {});
      }).detach();
    } else if (call.command == "bench_last_seen") {
      at_last_line = read_peaks(web);
      shell::resolve(call.responder, nullptr);
    } else if (call.command == "bench_result") {
      const Peaks peak = read_peaks(web);
      const json r = std::get<json>(call.payload);
      shell::resolve(call.responder, nullptr);
      // The engine's own costs, now that the page shows the done screen and idles.
      reference.view = app.host->view;
      reference.lines = &batches;
      reference.finished = [&, app, peak, r] {
        const double last_seen = r.at("last_seen").get<double>();
        const double last_ms = last_seen > 0 ? last_seen - r.at("last_written").get<double>() : -1;
        const double done_after_ms = r.at("done_seen").get<double>() - static_cast<double>(run_ended_us.load()) / 1000;
        const std::string name = c.one_line ? "one line of " + std::to_string(c.count) + " bytes"
                                            : std::to_string(c.count) + " lines";
        std::printf(
            "%s%s\n"
            "memory over the idle peak: host %+.1f MiB (idle peak %.1f), web process %+.1f MiB (idle peak %.1f), "
            "together %+.1f MiB; up to the last line on screen (before the done screen) host %+.1f MiB, web process "
            "%+.1f MiB\n"
            "last line on screen %.1f ms after the child wrote it; the engine's own cost of taking the output "
            "into the page %.1f ms; ratio %.2f\n"
            "done screen %.1f ms after the run's end; the engine's own cost of one event and a frame %.1f ms\n"
            "frame rate: idle %.1f fps (%d frames), during the burst %.1f fps (%d frames, longest %.1f ms)\n",
            name.c_str(), failed ? " (child failed)" : "", mib(peak.host - idle.host), mib(idle.host),
            mib(peak.web - idle.web), mib(idle.web), mib(peak.host + peak.web - idle.host - idle.web),
            mib(at_last_line.host - idle.host), mib(at_last_line.web - idle.web), last_ms,
            reference.lines_ms, last_ms > 0 ? last_ms / reference.lines_ms : 0, done_after_ms, reference.done_ms,
            r.at("idle").at("fps").get<double>(), r.at("idle").at("frames").get<int>(),
            r.at("burst").at("fps").get<double>(), r.at("burst").at("frames").get<int>(),
            r.at("burst").at("longest_frame_ms").get<double>());
        if (last_ms < 0) std::printf("the last line never showed\n");
        std::fflush(stdout);
        (void)shell::destroy_window(app, "main");
      };
      reference.send();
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
