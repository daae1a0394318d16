#!/usr/bin/env bash
# The window test: under Xvfb with openbox and xcompmgr, the program starts, its page calls
# show_window, the window is 780 x 560, frameless and centred, a screenshot is taken, and Alt+F4
# (pressed twice, 50 ms apart) gives one "app://closing" and exit code 0 about 210 ms later.
# With the compositor running, the window's rounded corners show the desktop.
#
#   tests/window/run-window-test.sh <program> [folder for the screenshot and logs]
#
# The window check program of shell/webkitgtk prints "app://closing <ms>" and "exit <ms>" lines,
# from which the delay is measured exactly; for any other program (vantorin-setup) the delay is
# measured from the key press to the end of the process. Linux only.
set -euo pipefail

program=${1:?usage: run-window-test.sh <program> [output folder]}
out=${2:-$(mktemp -d "${TMPDIR:-/tmp}/vantorin-window-test.XXXXXX")}
mkdir -p "$out"
screen_w=1280 screen_h=800  # the size desktop.sh gives Xvfb

fail() { echo "window test: $*" >&2; [ -f "$out/program.out" ] && sed 's/^/  out: /' "$out/program.out" >&2; exit 1; }

. "$(dirname "$0")/desktop.sh"
open_session "$out" || fail "Xvfb did not start"
"$program" >"$out/program.out" 2>"$out/program.err" &
program_pid=$!

# The window is hidden until the page, once it has rendered, calls show_window.
window=$(find_window "$program_pid") || fail "$window"
sleep 0.5

window_geometry "$window"
echo "$win_info" >"$out/xwininfo.txt"
width=$win_w height=$win_h x=$win_x y=$win_y
[ "$width" = 780 ] && [ "$height" = 560 ] || fail "window is ${width}x${height}, not 780x560"
near() { [ $(($1 - $2)) -le 2 ] && [ $(($2 - $1)) -le 2 ]; }
near "$x" $(((screen_w - 780) / 2)) && near "$y" $(((screen_h - 560) / 2)) ||
  fail "window at $x,$y is not centred"
extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null || true)
case "$extents" in
  *"= 0, 0, 0, 0"*) ;;
  *) fail "window has a frame: $extents" ;;
esac
xprop -id "$window" _NET_WM_ALLOWED_ACTIONS >"$out/allowed-actions.txt" 2>&1 || true
if grep -q _NET_WM_ACTION_RESIZE "$out/allowed-actions.txt"; then fail "window is resizable"; fi

# After the page's intro the page covers the window except its rounded corners, where the
# desktop shows through the transparent window. The intro's length depends on the machine's load.
pixel() { convert "$out/window.png" -format "%[pixel:p{$1,$2}]" info:; }
rendered=0
wait_for_page "$window" "$out/window.png" 20 && rendered=1
desktop=$(pixel 5 5)
echo "window test: screenshot $out/window.png"
[ "$rendered" = 1 ] || fail "the page did not render"
[ "$(pixel "$x" "$y")" = "$desktop" ] || fail "the window's corner is not transparent"

# Two close requests 50 ms apart: one closing sequence.
now_ms() { date +%s%3N; }
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
pressed=$(now_ms)
xdotool key --clearmodifiers alt+F4
sleep 0.05
xdotool key --clearmodifiers alt+F4 2>/dev/null || true
status=0
wait "$program_pid" || status=$?
ended_outside=$(now_ms)
program_pid=""
[ "$status" = 0 ] || fail "exit code $status, not 0"
if grep -q '^app://closing ' "$out/program.out"; then
  # The window check program reports each step with its time.
  [ "$(grep -c '^app://closing ' "$out/program.out")" = 1 ] || fail "not exactly one app://closing"
  closing=$(awk '/^app:\/\/closing / {print $2}' "$out/program.out")
  ended=$(awk '/^exit / {print $2}' "$out/program.out")
  delay=$((ended - closing))
  # The 200 ms delay, then the teardown of the window and its web process, which a loaded
  # machine stretches.
  [ "$delay" -ge 200 ] && [ "$delay" -le 600 ] || fail "the window ended ${delay} ms after app://closing"
  echo "window test: passed (780x560 at $x,$y, frameless; exit 0 ${delay} ms after app://closing)"
else
  # Any other program: the close request ends it with code 0 after the closing delay.
  delay=$((ended_outside - pressed))
  [ "$delay" -ge 200 ] && [ "$delay" -le 1500 ] || fail "the program ended ${delay} ms after Alt+F4"
  echo "window test: passed (780x560 at $x,$y, frameless; exit 0 ${delay} ms after Alt+F4)"
fi
