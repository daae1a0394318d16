#!/usr/bin/env bash
# The Windows window under Wine against the WebView2 test engine: a virtual desktop (Xvfb,
# openbox), the build's Wine prefix with a server of its own that sees that display, and the
# scenarios of run.mjs.
#
#   tests/webview2/run.sh <Windows build folder> [scenario,…]
set -euo pipefail
build=$(cd "${1:?usage: run.sh <Windows build folder> [scenario,…]}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
logs=$build/webview2-tests
rm -rf "$logs"
mkdir -p "$logs"

. "$here/../window/desktop.sh"
# A server started before the display exists would not give the program's windows to it.
"$build/wine-run" --stop
cleanup() {
  "$build/wine-run" --stop
  stop_desktop
}
trap cleanup EXIT INT TERM
start_desktop "$logs" || { echo "Xvfb did not start" >&2; exit 1; }
"$build/wine-run" --init
WEBVIEW2_ONLY=${2:-${WEBVIEW2_ONLY:-}} node "$here/run.mjs" "$build" "$logs"
