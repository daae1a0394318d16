#!/usr/bin/env bash
# Start-up benchmark: process start to the page's show_window call in vantorin-setup, against
# process start to the first script of an empty page in startup_reference, alternately, on one
# virtual desktop (Xvfb, openbox, xcompmgr, as the window test uses) and in one sandbox profile.
# Prints every run, the medians and the ratio. Further setup programs (another build's
# vantorin-setup, for a before and after) run in the same alternation, each with its own ratio.
#
# With --phases, where vantorin-setup's start-up goes instead: its phases (phase_probe.cpp) in
# milliseconds after the process start, the median of each over the runs, for each setup program
# (no reference); each run ends 1.5 s after the window is shown.
#
#   bench/startup/run_startup_bench.sh [--phases] <build folder> [runs] [other vantorin-setup ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
program=benchmark
if [ "${1:-}" = --phases ]; then
  program=phases
  shift
fi
build=$(cd "$1" && pwd)
runs=${2:-7}
others=("${@:3}")
. "$root/tests/window/desktop.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorin-startup-bench.XXXXXX")
cleanup() { stop_desktop; rm -rf "$work"; }
trap cleanup EXIT
make_profile "$work"
start_desktop "$work"
benchmark() {
  python3 - "$build" "$runs" "$work" "${others[@]}" <<'PY'
import os, signal, statistics, subprocess, sys, time
build, runs, work, others = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
show_mark = {"LD_PRELOAD": f"{build}/bench/startup/libstartup_show_mark.so"}
programs = {
    "vantorin-setup": ([f"{build}/installer/programs/vantorin-setup"], show_mark),
    "reference": ([f"{build}/bench/startup/startup_reference"], {}),
}
for other in others:
    programs[other] = ([os.path.abspath(other)], show_mark)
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

for name in programs:  # warm the file cache; not counted
    once(name)
times = {name: [] for name in programs}
for i in range(runs):
    for name in programs:
        times[name].append(once(name))
    print(f"run {i}: " + ", ".join(f"{name} {times[name][-1]:.0f} ms" for name in programs), flush=True)
ref = statistics.median(times["reference"])
print(f"median: reference (start to first script) {ref:.0f} ms "
      f"({min(times['reference']):.0f} to {max(times['reference']):.0f})")
for name in programs:
    if name == "reference":
        continue
    ours = statistics.median(times[name])
    print(f"median: {name} (start to show_window) {ours:.0f} ms "
          f"({min(times[name]):.0f} to {max(times[name]):.0f}), ratio {ours / ref:.2f}")
print(f"load average: {os.getloadavg()[0]:.1f}")
PY
}

phases() {
  python3 - "$build" "$runs" "$work" "${others[@]}" <<'PY'
import collections, os, re, signal, statistics, subprocess, sys, time
build, runs, work, others = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
probe = f"{build}/bench/startup/libstartup_phase_probe.so"
programs = [f"{build}/installer/programs/vantorin-setup"] + [os.path.abspath(p) for p in others]
line = re.compile(r"PHASE (\d+\.\d+) (\S+)")

def once(program):
    out = os.path.join(work, "phases.txt")
    start = time.time_ns() / 1e6  # CLOCK_REALTIME, as the marks
    with open(out, "w") as sink:
        child = subprocess.Popen([program], env=dict(os.environ, LD_PRELOAD=probe), stdout=sink,
                                 stderr=subprocess.STDOUT, start_new_session=True)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and child.poll() is None:
            if "window_shown" in open(out).read():
                break
            time.sleep(0.005)
        time.sleep(1.5)  # the page's console lines arrive later than the window
        if child.poll() is None:
            os.killpg(child.pid, signal.SIGKILL)
        child.wait()
    marks = {}
    for text in open(out):
        if m := line.search(text):
            marks.setdefault(m.group(2), float(m.group(1)) - start)
    time.sleep(0.3)
    return marks

for program in programs:  # warm the file cache; not counted
    once(program)
phases = {program: collections.defaultdict(list) for program in programs}
for _ in range(runs):
    for program in programs:
        for name, at in once(program).items():
            phases[program][name].append(at)
for program in programs:
    print(f"{program}: median ms after the process start ({runs} runs)")
    for name, values in sorted(phases[program].items(), key=lambda item: statistics.median(item[1])):
        print(f"  {statistics.median(values):7.1f}  {name}" + ("" if len(values) == runs else f" ({len(values)} runs)"))
print(f"load average: {os.getloadavg()[0]:.1f}")
PY
}

"$program"
