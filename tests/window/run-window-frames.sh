#!/usr/bin/env bash
# The window's frames through the intro and the closing fade: under Xvfb with openbox and
# xcompmgr, the composed picture of the window is sampled as fast as the X server gives it out
# (frame_sampler) from before the window shows until the intro has settled, then again from just
# before Alt+F4 until the window is gone. check_frames.py then looks for a frame of bare shell
# where the tile should be, the desktop where the shell should be, and a fade that goes back, and
# prints how far the fade had come when the window went.
#
#   tests/window/run-window-frames.sh <vantorin-setup> [output folder]
#
# With SAVE_FRAMES=1 every distinct picture is kept as a PPM file in the output folder. Linux only.
set -euo pipefail

program=${1:?usage: run-window-frames.sh <vantorin-setup> [output folder]}
out=${2:-$(mktemp -d "${TMPDIR:-/tmp}/vantorin-window-frames.XXXXXX")}
mkdir -p "$out"
rm -rf "$out/intro" "$out/closing"
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "window frames: $*" >&2
  [ -f "$out/program.err" ] && tail -n 5 "$out/program.err" | sed 's/^/  err: /' >&2
  exit 1
}

cc -O2 -Wall -Wextra -Werror -o "$out/frame_sampler" "$here/frame_sampler.c" -lX11 -lXext ||
  fail "frame_sampler did not build (libx11-dev, libxext-dev)"

. "$here/desktop.sh"
open_session "$out" || fail "Xvfb did not start"
# One run of the program, sampled; its verdict is check_frames.py's exit code.
sample_run() {
  "$program" >"$out/program.out" 2>"$out/program.err" &
  program_pid=$!

  # The window exists, hidden, before the page shows it: sampling starts before the first frame.
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --name '^Vantorin Setup$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its window existed"
    sleep 0.02
  done
  [ -n "$window" ] || fail "no window named Vantorin Setup"
  # shellcheck disable=SC2046
  "$out/frame_sampler" "$window" $x $y $w $h 10 $(save intro) "${regions[@]}" >"$out/intro.txt"
  visible=$(find_window "$program_pid") || fail "$visible"
  window_geometry "$visible"
  [ "$win_x,$win_y,$win_w,$win_h" = "$x,$y,$w,$h" ] || fail "the window is at $win_x,$win_y ${win_w}x$win_h"

  # shellcheck disable=SC2046
  "$out/frame_sampler" "$window" $x $y $w $h 5 --gone-ms 300 $(save closing) "${regions[@]}" >"$out/closing.txt" &
  local sampler=$! status=0
  sleep 0.3
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers alt+F4
  wait "$program_pid" || status=$?
  program_pid=""
  wait "$sampler"
  [ "$status" = 0 ] || fail "exit code $status, not 0"
  python3 "$here/check_frames.py" "$out/intro.txt" "$out/closing.txt"
}

# Centred on the 1280 x 800 screen; the regions: the shell's main area by the left edge, the
# centre, the title bar.
x=250 y=120 w=780 h=560
# shellcheck disable=SC2054 # each region is one "x,y,w,h" argument
regions=(24,300,24,24 378,268,24,24 100,22,24,12)
save() { [ -n "${SAVE_FRAMES:-}" ] && mkdir -p "$out/$1" && echo --save "$out/$1"; }
# A run in which the web view drew too few frames to judge (a starved machine) is run again.
verdict=2
for attempt in 1 2 3; do
  verdict=0
  sample_run || verdict=$?
  [ "$verdict" = 2 ] || break
  echo "window frames: run $attempt drew too few frames to judge; again"
done
[ "$verdict" = 0 ] || fail "a frame went wrong, or too few were drawn in three runs (samples in $out)"
echo "window frames: passed (no flash in the intro or the closing fade; samples in $out)"
