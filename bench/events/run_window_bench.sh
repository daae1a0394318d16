#!/usr/bin/env bash
# A child's output in the window with the real page, on one virtual desktop (Xvfb, openbox,
# xcompmgr, as the window test uses) in one sandbox profile: each case in a window process of its
# own, several runs in a row. A case is a number of lines, or "line:<bytes>" for one line of that
# many bytes.
#
#   bench/events/run_window_bench.sh <build folder> [runs] [cases…]
#   (default cases: 20000 200000 1000000 line:67108864)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
runs=${2:-3}
cases=("${@:3}")
[ ${#cases[@]} -gt 0 ] || cases=(20000 200000 1000000 line:67108864)
. "$root/tests/window/desktop.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorin-window-bench.XXXXXX")
cleanup() { stop_desktop; rm -rf "$work"; }
trap cleanup EXIT
make_profile "$work"
start_desktop "$work"
for run in $(seq "$runs"); do
  for one in "${cases[@]}"; do
    echo "run $run:"
    if [[ $one == line:* ]]; then args=(--line "${one#line:}"); else args=("$one"); fi
    timeout 300 "$build/bench/events/events_window_bench" "${args[@]}" 2>"$work/stderr.log" | sed 's/^/  /' ||
      { echo "  failed:"; tail -5 "$work/stderr.log" | sed 's/^/    /'; }
  done
done
