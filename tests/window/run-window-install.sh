#!/usr/bin/env bash
# The installation through the Linux window: under Xvfb with openbox and xcompmgr, the setup
# program (built with the stand-in application as payload) is driven by mouse clicks on the page's
# buttons, in a sandbox profile whose tools are fakes. The proposed folder already holds another
# file, so "Instalar agora" is refused; "Voltar" on the error strip goes back to the options,
# "Alterar…" picks another folder in the folder dialog, and the installation goes on there. On
# the done screen a double click on "Abrir Vantorin" starts the application once. While the
# installation runs, a right click on the page shows no menu, F5 and Ctrl+R leave the progress
# screen in place (no reload starts the page over), and the log, scrolled back with the wheel over
# a full buffer, keeps the text under the reader still as the GitHub CLI's winget prints on. It must end with exit code 0 and leave the
# application installed and registered in the folder picked. A screenshot of every screen stays
# in the output folder.
#
#   tests/window/run-window-install.sh <vantorin-setup> [output folder]
#
# The buttons are found on the screenshots by the accent colour of the primary button
# (find_button.py), the secondary ones by their background. Linux only.
set -euo pipefail

program=${1:?usage: run-window-install.sh <vantorin-setup> [output folder]}
out=${2:-$(mktemp -d "${TMPDIR:-/tmp}/vantorin-window-install.XXXXXX")}
mkdir -p "$out"
rm -f "$out"/*.png
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "window install: $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$out/failure.png" 2>/dev/null || true
  [ -f "$out/program.err" ] && tail -n 20 "$out/program.err" | sed 's/^/  err: /' >&2
  exit 1
}

. "$here/desktop.sh"
open_session "$out" || fail "Xvfb did not start"

# Fake tools: every prerequisite but the GitHub CLI is found, so nothing is downloaded or
# installed. The GitHub CLI's winget prints 600 lines, then one every 100 ms while the flood file
# exists (30 s at most), and fails: the log is full while the reader looks back. PowerShell, its
# fallback, is not there.
mkdir -p "$profile/tools"
hold="$profile/hold" flood="$profile/flood"
cat >"$profile/tools/winget" <<EOF
#!/bin/sh
i=0; while [ \$i -lt 600 ]; do echo "winget linha \$i"; i=\$((i + 1)); done
touch '$profile/flooded'
j=0; while [ -f '$flood' ] && [ \$j -lt 300 ]; do echo "winget mais \$j"; echo \$j >'$profile/more'; sleep 0.1; j=\$((j + 1)); done
exit 1
EOF
chmod +x "$profile/tools/winget"
touch "$flood"
for tool in "git:git version 2.45.1" "claude:1.0.51 (Claude Code)" "node:v20.11.1"; do
  # git answers slowly, so that the progress screen is on view for its screenshot; git and claude
  # wait while the hold file exists (8 s at most, inside the version probe's limit), so that the
  # installation stays on its progress screen while the keys are tried.
  pause=""
  [ "${tool%%:*}" = git ] && pause="sleep 1"
  case ${tool%%:*} in git | claude)
    pause="${pause:+$pause; }i=0; while [ -f '$hold' ] && [ \$i -lt 80 ]; do sleep 0.1; i=\$((i + 1)); done" ;;
  esac
  printf "#!/bin/sh\n%s\necho '%s'\n" "$pause" "${tool#*:}" >"$profile/tools/${tool%%:*}"
  chmod +x "$profile/tools/${tool%%:*}"
done
export PATH="$profile/tools:/usr/bin:/bin"

# Another file in the proposed folder: the installation there is refused. The folder picked
# instead ends with the product word, so the page takes it as it stands.
proposed="$LOCALAPPDATA/Programs/Vantorin"
mkdir -p "$proposed" && echo "notes" >"$proposed/notes.txt"
picked="$HOME/Apps/Vantorin"
mkdir -p "$picked"

"$program" >"$out/program.out" 2>"$out/program.err" &
program_pid=$!

window=$(find_window "$program_pid") || fail "$window"
window_geometry "$window"
wx=$win_x wy=$win_y ww=$win_w wh=$win_h

shots=0
# wait_for_button <name> <test on the button's centre "cx cy"> <seconds>: screenshots until the
# primary button stands where the screen puts it; sets `button` to "cx cy left top right bottom".
wait_for_button() {
  local name=$1 where=$2 seconds=$3
  shots=$((shots + 1))
  for _ in $(seq $((seconds * 2))); do
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended on the way to the $name screen"
    import -window root "$out/screen.png"
    button=$(python3 "$here/find_button.py" "$out/screen.png" "$wx" "$wy" "$ww" "$wh")
    # shellcheck disable=SC2086
    if [ -n "$button" ] && $where $button; then
      mv "$out/screen.png" "$out/$(printf %02d "$shots")-$name.png"
      return 0
    fi
    sleep 0.5
  done
  mv "$out/screen.png" "$out/$(printf %02d "$shots")-$name-missing.png"
  fail "the $name screen did not show its button within $seconds s"
}
# Where each screen's primary button stands, relative to the window.
centred_low() { [ $(($1 - wx)) -gt 340 ] && [ $(($1 - wx)) -lt 440 ] && [ $(($2 - wy)) -gt 380 ]; }
bottom_right() { [ $(($1 - wx)) -gt 600 ] && [ $(($2 - wy)) -gt 470 ]; }
right_of_centre() { [ $(($1 - wx)) -gt 400 ] && [ $(($1 - wx)) -lt 560 ] && [ $(($2 - wy)) -lt 470 ]; }

click() {
  xdotool mousemove --sync "$1" "$2" click 1
  sleep 0.3
  xdotool mousemove --sync $((wx + 5)) $((wy + wh / 2)) # off every button, so no hover stays
}

# The intro fades first; the welcome screen's "Instalar" sits below the text, centred.
wait_for_button welcome centred_low 30
set -- $button
click "$1" "$2"

wait_for_button options bottom_right 20
set -- $button
click "$1" "$2"

# The refusal: the error strip with "Voltar" and "Tentar novamente" (secondary buttons, the only
# boxes of their background on a screen whose rows all wait).
secondary() { python3 "$here/find_button.py" "$out/screen.png" "$wx" "$wy" "$ww" "$wh" 171b27; }
strip=""
for _ in $(seq 40); do
  import -window root "$out/screen.png"
  strip=$(secondary | awk -v l=$((wx + 400)) '$3 > l && $6 - $4 < 44')
  [ "$(echo "$strip" | grep -c .)" = 2 ] && break
  sleep 0.5
done
shots=$((shots + 1))
mv "$out/screen.png" "$out/$(printf %02d "$shots")-refused.png"
[ "$(echo "$strip" | grep -c .)" = 2 ] || fail "the refusal did not show its strip with two buttons"
# shellcheck disable=SC2046 # the line is "x y": two arguments
set -- $(echo "$strip" | head -n 1) # "Voltar", left of "Tentar novamente"
click "$1" "$2"

# Back on the options: "Alterar…" right of the folder box, then the folder dialog.
wait_for_button options-again bottom_right 20
import -window root "$out/screen.png"
change=$(secondary | awk -v l=$((wx + 600)) -v b=$((wy + 220)) '$1 > l && $2 < b' | head -n 1)
[ -n "$change" ] || fail "no \"Alterar…\" button on the options screen"
set -- $change
click "$1" "$2"
dialog=""
for _ in $(seq 50); do
  dialog=$(xdotool getactivewindow 2>/dev/null || true)
  [ -n "$dialog" ] && [ "$dialog" != "$window" ] && break
  dialog=""
  sleep 0.2
done
[ -n "$dialog" ] || fail "the folder dialog did not open"
sleep 0.5
# Typed into the dialog, which has the focus: away from its recent files (Alt+Home), its
# location entry, the folder with its slash, and Return takes it.
xdotool key alt+Home
sleep 0.5
xdotool key ctrl+l
sleep 0.3
xdotool type --delay 10 "$picked/"
sleep 0.5
xdotool key Return
for _ in $(seq 20); do
  xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$dialog" || break
  sleep 0.5
done
xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$dialog" && fail "the folder dialog stayed open"
shots=$((shots + 1))
sleep 0.5
import -window root "$out/$(printf %02d "$shots")-picked.png"

wait_for_button options-picked bottom_right 20
set -- $button
touch "$hold"
click "$1" "$2"

# The progress screen: its first row (WebView2, skipped) is drawn in the rows' own colour.
# progress_shown <screenshot>: whether that row is where the progress screen puts it.
progress_shown() {
  local pixel
  pixel=$(convert "$1" -format "%[fx:int(255*p{$((wx + 400)),$((wy + 133))}.r)] %[fx:int(255*p{$((wx + 400)),$((wy + 133))}.g)] %[fx:int(255*p{$((wx + 400)),$((wy + 133))}.b)]" info:)
  python3 - "$pixel" <<'PY'
import sys
r, g, b = map(int, sys.argv[1].split())
rows = [(0x12, 0x15, 0x1E), (0x17, 0x1B, 0x27)]  # --surface-1, --surface-2 (a running row)
sys.exit(0 if any(all(abs(c - w) <= 6 for c, w in zip((r, g, b), row)) for row in rows) else 1)
PY
}
shots=$((shots + 1))
for _ in $(seq 40); do
  import -window root "$out/screen.png"
  progress_shown "$out/screen.png" && break
  sleep 0.25
done
mv "$out/screen.png" "$out/$(printf %02d "$shots")-progress.png"
progress_shown "$out/$(printf %02d "$shots")-progress.png" || fail "the progress screen did not show"
[ -f "$hold" ] || fail "the hold file is gone before the keys were tried"

# A right click on the log shows no menu: the box below and right of the pointer stays as dark as
# the page is there (WebKitGTK's own menu is drawn light, over it).
mx=$((wx + 300)) my=$((wy + 420))
xdotool mousemove --sync "$mx" "$my"
eval "$(xdotool getmouselocation --shell)"
[ "$X" = "$mx" ] && [ "$Y" = "$my" ] || fail "the pointer is not over the page ($X,$Y)"
xdotool click 3
sleep 0.8
shots=$((shots + 1))
menu_shot="$out/$(printf %02d "$shots")-right-click.png"
import -window root "$menu_shot"
light=$(convert "$menu_shot" -crop "140x90+$((mx + 6))+$((my + 6))" -colorspace Gray -format "%[fx:mean]" info:)
xdotool key Escape
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 0.3 else 1)" "$light" ||
  fail "a right click showed a menu (mean brightness $light beside the pointer; see $menu_shot)"
xdotool mousemove --sync $((wx + 5)) $((wy + wh / 2))

# F5 and Ctrl+R, with the window focused, leave the progress screen in place: sampled for 2.5 s
# after each (a reload would blank the page and play the intro, over a second long).
xdotool windowactivate --sync "$window" 2>/dev/null || true
[ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ] || fail "the window does not have the focus for the keys"
for key in F5 ctrl+r; do
  xdotool key "$key"
  shots=$((shots + 1))
  shot="$out/$(printf %02d "$shots")-after-$key.png"
  start=$SECONDS
  while ((SECONDS - start < 3)); do
    import -window root "$shot"
    progress_shown "$shot" || fail "$key left the progress screen (see $shot)"
    sleep 0.1
  done
done
[ -f "$hold" ] || fail "the installation went on before the keys were tried"
rm -f "$hold"

# The log scrolled back over a full buffer: while new lines come and the oldest leave, the text
# under the reader does not move (WebKitGTK has no scroll anchoring of its own). Compared with a
# 10 % fuzz: a row placed at a fraction of a pixel is drawn with other grey levels at its edges, a
# row moved by a line changes every pixel of its text.
for _ in $(seq 100); do [ -f "$profile/flooded" ] && break; sleep 0.2; done
[ -f "$profile/flooded" ] || fail "the GitHub CLI's winget never filled the log"
sleep 1.5
log_text() { convert "$1" -crop "680x150+$((wx + 45))+$((wy + 378))" +repage "$2"; }
import -window root "$out/screen.png" && log_text "$out/screen.png" "$out/log-following.png"
xdotool mousemove --sync $((wx + 300)) $((wy + 450))
for _ in 1 2 3 4 5 6; do xdotool click 4; sleep 0.05; done
sleep 0.8
shots=$((shots + 1))
import -window root "$out/$(printf %02d "$shots")-log-scrolled-back.png"
log_text "$out/$(printf %02d "$shots")-log-scrolled-back.png" "$out/log-before.png"
before=$(cat "$profile/more")
sleep 2
shots=$((shots + 1))
import -window root "$out/$(printf %02d "$shots")-log-lines-came.png"
log_text "$out/$(printf %02d "$shots")-log-lines-came.png" "$out/log-after.png"
came=$(($(cat "$profile/more") - before))
rm -f "$flood"
xdotool mousemove --sync $((wx + 5)) $((wy + wh / 2))
moved=$(compare -metric AE -fuzz 10% "$out/log-following.png" "$out/log-before.png" null: 2>&1 || true)
[ "${moved%% *}" -gt 0 ] 2>/dev/null || fail "the wheel did not scroll the log back ($moved pixels changed)"
[ "$came" -ge 10 ] || fail "only $came lines came while the reader looked back"
drift=$(compare -metric AE -fuzz 10% "$out/log-before.png" "$out/log-after.png" null: 2>&1 || true)
[ "${drift%% *}" = 0 ] || fail "the scrolled-back log moved under the reader as $came lines came ($drift pixels changed)"
rm -f "$out"/log-*.png

# The done screen: a double click on "Abrir Vantorin" starts the application once.
wait_for_button "done" right_of_centre 60
set -- $button
xdotool mousemove --sync "$1" "$2" click --repeat 2 --delay 80 1

status=0
for _ in $(seq 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program still runs 10 s after Abrir Vantorin"
wait "$program_pid" || status=$?
program_pid=""
[ "$status" = 0 ] || fail "exit code $status, not 0"

# The stand-in application prints its version on the setup program's output, once per start.
sleep 0.5
launches=$(grep -c '^1\.0\.0$' "$out/program.out" || true)
[ "$launches" = 1 ] || fail "the application started $launches times, not once"
[ -f "$proposed/vantorin.exe" ] && fail "the refused folder got the application"
dir=$picked
for f in vantorin.exe uninstall.exe; do [ -f "$dir/$f" ] || fail "$dir/$f is missing"; done
location=$(python3 "$harness_lib/registry_value.py" "$VANTORIN_REGISTRY_FILE" InstallLocation) ||
  fail "the installation is not registered"
[ "$location" = "$dir" ] || fail "the installation is not registered ($location)"
echo "window install: passed (refused, back, another folder, installed there; one launch of a double click; exit 0; screenshots in $out)"
