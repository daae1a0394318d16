#!/usr/bin/env bash
# Start-up benchmark: process start to the page's show_window call in vantorin-setup, against
# process start to the first script of an empty page in startup_reference, alternately, on one
# virtual desktop (Xvfb, openbox, xcompmgr, as the window test uses) and in one sandbox profile.
# Prints every run, the medians and the ratio.
#
#   bench/startup/run_startup_bench.sh <build folder> [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
runs=${2:-7}
. "$root/tests/window/desktop.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorin-startup-bench.XXXXXX")
cleanup() { stop_desktop; rm -rf "$work"; }
trap cleanup EXIT
make_profile "$work"
start_desktop "$work"
python3 - "$build" "$runs" "$work" <<'PY'
import os, signal, statistics, subprocess, sys, time
build, runs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
programs = {
    "vantorin-setup": ([f"{build}/installer/programs/vantorin-setup"],
                       {"LD_PRELOAD": f"{build}/bench/startup/libstartup_show_mark.so"}),
    "reference": ([f"{build}/bench/startup/startup_reference"], {}),
}
mark = os.path.join(work, "mark.txt")

def once(name):
    argv, extra = programs[name]
    if os.path.exists(mark):
        os.remove(mark)
    env = dict(os.environ, VANTORIN_BENCH_MARK=mark, **extra)
    start = time.monotonic_ns()  # the same clock as the marks
    child = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             start_new_session=True)
    deadline = time.monotonic() + 60
    value = None
    while value is None and time.monotonic() < deadline and child.poll() is None:
        try:
            with open(mark) as f:
                line = f.readline().split()
                if len(line) == 2:
                    value = (int(line[1]) - start) / 1e6
        except FileNotFoundError:
            pass
        time.sleep(0.002)
    if child.poll() is None:
        os.killpg(child.pid, signal.SIGKILL)
    child.wait()
    if value is None:
        try:
            with open(mark) as f:
                line = f.readline().split()
                value = (int(line[1]) - start) / 1e6
        except (FileNotFoundError, IndexError, ValueError):
            sys.exit(f"{name}: no mark (exit {child.returncode})")
    time.sleep(0.3)  # let the web processes of the run go
    return value

once("reference"); once("vantorin-setup")  # warm the file cache; not counted
times = {name: [] for name in programs}
for i in range(runs):
    for name in programs:
        times[name].append(once(name))
    print(f"run {i}: vantorin-setup {times['vantorin-setup'][-1]:.0f} ms, "
          f"reference {times['reference'][-1]:.0f} ms", flush=True)
ours, ref = statistics.median(times["vantorin-setup"]), statistics.median(times["reference"])
print(f"median: vantorin-setup (start to show_window) {ours:.0f} ms, "
      f"reference (start to first script) {ref:.0f} ms, ratio {ours / ref:.2f}")
print(f"load average: {os.getloadavg()[0]:.1f}")
PY
