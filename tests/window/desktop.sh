#!/usr/bin/env bash
# Shared by scripts/run and the window tests (sourced by bash, under their "set -euo pipefail"): a
# sandbox profile, a virtual desktop and the program's window on it.

# The black-box harness (tests/lib), whose make_profile.py lays out a sandbox profile.
harness_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")/../lib" && pwd)

# make_profile <folder>: a fresh user profile in <folder>, exported as the program's environment,
# with the Environment key every profile has and a WebView2 runtime version in its registry file,
# so that start-up goes on to the window.
make_profile() {
  local exports
  exports=$(python3 "$harness_lib/make_profile.py" "$1" --runtime 130.0.2849.80 --hive HKCU) || return 1
  eval "$exports"
  export XDG_RUNTIME_DIR="$TMPDIR" GSETTINGS_BACKEND=memory
}

# start_desktop <log folder>: Xvfb on a free display (1280 x 800), openbox and xcompmgr; exports
# DISPLAY and appends the processes' ids to desktop_pids.
desktop_pids=""
start_desktop() {
  local logs=$1 display=90
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >"$logs/xvfb.log" 2>&1 &
  desktop_pids="$desktop_pids $!"
  export DISPLAY=":$display"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  xdpyinfo >/dev/null 2>&1 || return 1
  openbox >"$logs/openbox.log" 2>&1 &
  desktop_pids="$desktop_pids $!"
  for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
  # The compositor starts once the window manager runs, and before the program asks for it.
  xcompmgr >"$logs/xcompmgr.log" 2>&1 &
  desktop_pids="$desktop_pids $!"
  sleep 0.5
}

stop_desktop() {
  for pid in $desktop_pids; do kill "$pid" 2>/dev/null || true; done
}

# open_session <log folder>: a fresh sandbox profile (in `profile`) and the desktop, both taken
# down when the script exits, together with the program whose id the script puts in program_pid.
program_pid=""
open_session() {
  profile=$(mktemp -d "${TMPDIR:-/tmp}/vantorin-window-profile.XXXXXX")
  trap close_session EXIT INT TERM
  start_desktop "$1" || return 1
  make_profile "$profile"
}
close_session() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  stop_desktop
  rm -rf "$profile"
}

# find_window <program pid>: waits (30 s at most) until the program's window "Vantorin Setup" is
# visible, which happens once its page has called show_window. Prints the window's id; when the
# program ends first or no window shows, prints why and fails.
find_window() {
  local pid=$1 found
  for _ in $(seq 300); do
    found=$(xdotool search --onlyvisible --name '^Vantorin Setup$' 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && { echo "$found"; return 0; }
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window showed"; return 1; }
    sleep 0.1
  done
  echo "no visible window named Vantorin Setup (the page never called show_window)"
  return 1
}

# window_geometry <window id>: sets win_x, win_y (upper-left corner on the screen), win_w, win_h
# and win_info (what xwininfo says).
# shellcheck disable=SC2034 # the geometry is read by the scripts that source this file
window_geometry() {
  win_info=$(xwininfo -id "$1")
  win_x=$(echo "$win_info" | awk '/Absolute upper-left X:/ {print $4}')
  win_y=$(echo "$win_info" | awk '/Absolute upper-left Y:/ {print $4}')
  win_w=$(echo "$win_info" | awk '/^ *Width:/ {print $2}')
  win_h=$(echo "$win_info" | awk '/^ *Height:/ {print $2}')
}

# wait_for_page <window id> <screenshot file> <seconds>: takes screenshots of the screen until the
# page inside the window has settled after its intro: the title bar's left end and the main area
# are drawn dark (the shell), the same in two screenshots in a row. The last screenshot stays in
# the file. Fails when that does not happen within <seconds>: the picture stayed blank.
wait_for_page() {
  local window=$1 shot=$2 seconds=$3 previous="" now
  window_geometry "$window"
  for _ in $(seq $((seconds * 2))); do
    import -window root "$shot"
    now=$(convert "$shot" -format \
      "%[fx:p{$((win_x + 6)),$((win_y + 30))}.intensity < 0.25 && p{$((win_x + 390)),$((win_y + 300))}.intensity < 0.25 ? 1 : 0] %[pixel:p{$((win_x + 36)),$((win_y + 312))}] %[pixel:p{$((win_x + 390)),$((win_y + 300))}]" info:)
    [ "${now%% *}" = 1 ] && [ "$now" = "$previous" ] && return 0
    previous=$now
    sleep 0.5
  done
  return 1
}
