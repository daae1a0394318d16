#!/usr/bin/env bash
# The log burst in the window with the real page, on one virtual desktop (Xvfb, openbox,
# xcompmgr, as the window test uses) in one sandbox profile, several runs in a row. With more
# than one build folder, each run goes through the builds in turn, so they are measured alike.
#
#   bench/events/run_window_bench.sh <build folder> [runs] [lines] [more build folders…]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
builds=("$(cd "$1" && pwd)")
runs=${2:-5}
lines=${3:-20000}
for other in "${@:4}"; do builds+=("$(cd "$other" && pwd)"); done
. "$root/tests/window/desktop.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorin-window-bench.XXXXXX")
cleanup() { stop_desktop; rm -rf "$work"; }
trap cleanup EXIT
make_profile "$work"
start_desktop "$work"
for run in $(seq "$runs"); do
  for build in "${builds[@]}"; do
    if [ ${#builds[@]} -gt 1 ]; then echo "run $run, $build:"; else echo "run $run:"; fi
    timeout 120 "$build/bench/events/events_window_bench" "$lines" 2>"$work/stderr.log" | sed 's/^/  /'
  done
done
