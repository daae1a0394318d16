#!/usr/bin/env bash
# The Linux window program's fatal error on a virtual desktop: it shows an error box captioned
# "Vantorin Setup" (dismissed here with the keyboard), keeps the line on standard error and ends
# with code 101; a silent run shows no box. The fatal error is an argument that is not UTF-8.
#
#   tests/startup/error_box_test.sh <vantorin-setup> <log folder>
set -euo pipefail
program=${1:?usage: error_box_test.sh <vantorin-setup> <log folder>}
logs=${2:?usage: error_box_test.sh <vantorin-setup> <log folder>}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$logs"
mkdir -p "$logs"
. "$here/../window/desktop.sh"
open_session "$logs" || { echo "Xvfb did not start" >&2; exit 1; }

failed=0
fail() { echo "FAIL $*"; failed=1; }
bad_argument=$'caf\xe9'

"$program" "$bad_argument" >"$logs/out.txt" 2>"$logs/err.txt" &
pid=$!
program_pid=$pid
if ! box=$(find_window "$pid"); then
  fail "no error box showed: $box"
  kill "$pid" 2>/dev/null || true
else
  [ "$(xdotool getwindowname "$box")" = "Vantorin Setup" ] || fail "caption: $(xdotool getwindowname "$box")"
  # The box is modal: the program waits for it.
  sleep 0.5
  kill -0 "$pid" 2>/dev/null || fail "the program ended while its error box was still shown"
  xdotool windowactivate --sync "$box" key Return
fi
code=0
wait "$pid" || code=$?
program_pid=""
[ "$code" = 101 ] || fail "exit code $code, not 101"
grep -q "an argument is not valid Unicode" "$logs/err.txt" || fail "standard error: $(cat "$logs/err.txt")"

# Silent: the line and the exit code, no box.
code=0
timeout 60 "$program" --silent "$bad_argument" >/dev/null 2>"$logs/err-silent.txt" || code=$?
[ "$code" = 101 ] || fail "silent: exit code $code, not 101 (124: it waited)"
grep -q "an argument is not valid Unicode" "$logs/err-silent.txt" || fail "silent: standard error: $(cat "$logs/err-silent.txt")"

[ "$failed" = 0 ] && echo "error box: ok"
exit "$failed"
