# Sourced by scripts/test and scripts/e2e. `quietly LOG COMMAND…` runs the command with its output
# in LOG and prints nothing when it succeeds; when it fails it prints the part of LOG that says why:
# from ninja's first "FAILED:" line on (the compiler's errors), else the last lines.
quietly() {
  local log=$1; shift
  mkdir -p "$(dirname "$log")"
  "$@" >"$log" 2>&1 && return 0
  local rc=$?
  echo "--- $* failed (exit $rc); whole output: $log"
  if grep -q '^FAILED: ' "$log"; then
    sed -n '/^FAILED: /,$p' "$log" | head -n 300
  else
    tail -n 80 "$log"
  fi
  echo "---"
  return "$rc"
}
