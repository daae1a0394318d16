#!/usr/bin/env bash
# The Windows window under Wine against the WebView2 test engine: a virtual desktop (Xvfb,
# openbox), the build's Wine prefix with a server of its own that sees that display, and the
# scenarios of run.mjs.
#
#   tests/webview2/run.sh <Windows build folder> [scenario,…]
#
# Then the start-up's message boxes (tests/startup/startup_test.py with the box reader; the
# scenario name "startup-boxes" selects them alone).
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
# A program that crashes ends at once (its scenario fails) instead of waiting in Wine's crash dialog.
"$build/wine-run" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true
only=${2:-${WEBVIEW2_ONLY:-}}
failed=0
WEBVIEW2_ONLY=$only node "$here/run.mjs" "$build" "$logs" || failed=1
# The start-up's message boxes of the Windows build, read back inside Wine on this display.
if [ -z "$only" ] || [[ ",$only," == *",startup-boxes,"* ]]; then
  echo "startup boxes:"
  VANTORIN_BOX_READER="$build/testing/webview2_engine/vantorin-read-message-box.exe" \
    python3 "$here/../startup/startup_test.py" "$build/installer/programs/vantorin-setup-driver.exe" \
    "$build/wine-run" || failed=1
fi
exit $failed
