#!/usr/bin/env bash
# Resident memory of an extraction, 16 against 256 MiB of payload packed at level 19: the
# payload_memory_16 and payload_memory_256 programs of a Linux build and, when given, of a Windows
# build under its Wine wrapper, alternately, several rounds. Each run prints the resident set
# before the extraction, its peak, and the extraction's time; the summary gives the medians and
# the growth of the peak from 16 to 256 MiB.
#
#   bench/payload/run_memory_bench.sh <linux build> [<windows build>] [rounds]
set -euo pipefail
linux=$(cd "$1" && pwd)
windows=${2:+$(cd "$2" && pwd)}
rounds=${3:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorin-memory-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ -n "$windows" ]; then "$windows/wine-run" --init >/dev/null; fi
run() {  # target size
  rm -rf "$work/out"
  if [ "$1" = linux ]; then
    "$linux/bench/payload/payload_memory_$2" "$work/out"
  else
    "$windows/wine-run" "$windows/bench/payload/payload_memory_$2.exe" "Z:$work/out"
  fi
}
targets="linux${windows:+ windows}"
for _ in $(seq "$rounds"); do
  for target in $targets; do
    for size in 16 256; do
      read -r start peak ms < <(run "$target" "$size")
      echo "$target $size $start $peak $ms" | tee -a "$work/runs"
    done
  done
done
if [ -n "$windows" ]; then "$windows/wine-run" --stop >/dev/null || true; fi
python3 - "$work/runs" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    target, size, start, peak, ms = line.split()
    runs.setdefault((target, int(size)), []).append((int(start), int(peak), float(ms)))
print("| target | payload | resident at start | peak resident | extraction |")
print("|---|---|---|---|---|")
for (target, size), values in sorted(runs.items()):
    start = statistics.median(v[0] for v in values) / 1024
    peak = statistics.median(v[1] for v in values) / 1024
    ms = statistics.median(v[2] for v in values)
    print(f"| {target} | {size} MiB | {start:.1f} MiB | {peak:.1f} MiB | {ms:.0f} ms |")
for target in sorted({t for t, _ in runs}):
    small = statistics.median(v[1] for v in runs[(target, 16)]) / 1024
    large = statistics.median(v[1] for v in runs[(target, 256)]) / 1024
    print(f"{target}: peak growth from 16 to 256 MiB {large - small:+.1f} MiB (goal < 4 MiB): "
          f"{'met' if large - small < 4 else 'not met'}")
PY
