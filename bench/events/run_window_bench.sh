#!/usr/bin/env bash
# The log burst in the window with the real page, on one virtual desktop (Xvfb, openbox,
# xcompmgr, as the window test uses) in one sandbox profile, several runs in a row.
#
#   bench/events/run_window_bench.sh <build folder> [runs] [lines]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
runs=${2:-5}
lines=${3:-20000}
. "$root/tests/window/desktop.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorin-window-bench.XXXXXX")
cleanup() { stop_desktop; rm -rf "$work"; }
trap cleanup EXIT
make_profile "$work"
start_desktop "$work"
for run in $(seq "$runs"); do
  echo "run $run:"
  timeout 120 "$build/bench/events/events_window_bench" "$lines" 2>"$work/stderr.log" | sed 's/^/  /'
done
