#!/bin/sh
# The window test: under Xvfb with openbox and xcompmgr, the program starts, its page calls
# show_window, the window is 780 x 560, frameless and centred, a screenshot is taken, and Alt+F4
# (pressed twice, 50 ms apart) gives one "app://closing" and exit code 0 about 210 ms later.
# With the compositor running, the window's rounded corners show the desktop.
#
#   tests/window/run-window-test.sh <program> [folder for the screenshot and logs]
#
# The program prints "show_window <ms>", "app://closing <ms>", "destroy <ms>" and "exit <ms>"
# lines (the window check program of shell/webkitgtk does). Linux only.
set -eu

program=${1:?usage: run-window-test.sh <program> [output folder]}
out=${2:-$(mktemp -d "${TMPDIR:-/tmp}/vantorin-window-test.XXXXXX")}
mkdir -p "$out"
screen_w=1280 screen_h=800

fail() { echo "window test: $*" >&2; [ -f "$out/program.out" ] && sed 's/^/  out: /' "$out/program.out" >&2; exit 1; }

profile=$(mktemp -d "${TMPDIR:-/tmp}/vantorin-window-profile.XXXXXX")
pids=""
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$profile"
}
trap cleanup EXIT INT TERM

# A free display number.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids="$pids $!"
export DISPLAY=":$display"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
openbox >"$out/openbox.log" 2>&1 &
pids="$pids $!"
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
# The compositor starts once the window manager runs, and before the program asks for it.
xcompmgr >"$out/xcompmgr.log" 2>&1 &
pids="$pids $!"
sleep 0.5

mkdir -p "$profile/home" "$profile/AppData/Local" "$profile/AppData/Roaming" "$profile/Temp"
HOME="$profile/home" USERPROFILE="$profile/home" LOCALAPPDATA="$profile/AppData/Local" \
APPDATA="$profile/AppData/Roaming" TMPDIR="$profile/Temp" \
VANTORIN_REGISTRY_FILE="$profile/registry.json" GSETTINGS_BACKEND=memory \
XDG_RUNTIME_DIR="$profile/Temp" \
  "$program" >"$out/program.out" 2>"$out/program.err" &
program_pid=$!
pids="$pids $program_pid"

# The page shows the window once it has rendered.
for _ in $(seq 300); do grep -q '^show_window ' "$out/program.out" && break; sleep 0.1; done
grep -q '^show_window ' "$out/program.out" || fail "the page never called show_window"
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Vantorin Setup$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || fail "no visible window named Vantorin Setup"
sleep 0.5

info=$(xwininfo -id "$window")
echo "$info" >"$out/xwininfo.txt"
width=$(echo "$info" | awk '/^ *Width:/ {print $2}')
height=$(echo "$info" | awk '/^ *Height:/ {print $2}')
x=$(echo "$info" | awk '/Absolute upper-left X:/ {print $4}')
y=$(echo "$info" | awk '/Absolute upper-left Y:/ {print $4}')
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

# The page's intro takes about two seconds; then the page covers the window except its rounded
# corners, where the desktop shows through the transparent window.
sleep 2.5
import -window root "$out/window.png"
echo "window test: screenshot $out/window.png"
pixel() { convert "$out/window.png" -format "%[pixel:p{$1,$2}]" info:; }
desktop=$(pixel 5 5)
[ "$(pixel $((x + 1)) $((y + 1)))" = "$desktop" ] || fail "the window's corner is not transparent"
[ "$(pixel $((x + 390)) $((y + 280)))" != "$desktop" ] || fail "the page did not render"

# Two close requests 50 ms apart: one closing sequence.
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
sleep 0.05
xdotool key --clearmodifiers alt+F4 2>/dev/null || true
status=0
wait "$program_pid" || status=$?
pids=$(echo "$pids" | sed "s/ $program_pid//")
[ "$status" = 0 ] || fail "exit code $status, not 0"
[ "$(grep -c '^app://closing ' "$out/program.out")" = 1 ] || fail "not exactly one app://closing"
closing=$(awk '/^app:\/\/closing / {print $2}' "$out/program.out")
ended=$(awk '/^exit / {print $2}' "$out/program.out")
delay=$((ended - closing))
[ "$delay" -ge 200 ] && [ "$delay" -le 400 ] || fail "the window ended ${delay} ms after app://closing"
echo "window test: passed (780x560 at $x,$y, frameless; exit 0 ${delay} ms after app://closing)"
