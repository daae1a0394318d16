#!/usr/bin/env bash
# Times the removal of trees of several shapes by tree_removal_bench against `rm -rf` of an
# identical tree in the same run, and reports the peak memory.
#   run_tree_removal_bench.sh linux BUILD_DIR SHAPE…
#   run_tree_removal_bench.sh windows BUILD_DIR SHAPE…   (the Windows build, under Wine)
# A shape is deep:N (a chain of N nested folders with one file at the bottom) or grid:F:N (F folders
# of N files each). Trees are made under $TMPDIR (default /tmp); nothing else is touched.
set -euo pipefail
target=$1 build=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorin-tree-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

make_tree() { # folder shape
  python3 - "$1" "$2" <<'PY'
import os, sys
root, shape = sys.argv[1], sys.argv[2].split(":")
os.makedirs(root)
if shape[0] == "deep":
    fd = os.open(root, os.O_RDONLY)
    for _ in range(int(shape[1])):
        os.mkdir("d", dir_fd=fd)
        below = os.open("d", os.O_RDONLY, dir_fd=fd)
        os.close(fd)
        fd = below
    os.close(os.open("f", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd))
else:
    for folder in range(int(shape[1])):
        path = os.path.join(root, f"folder-{folder:05}")
        os.mkdir(path)
        for n in range(int(shape[2])):
            with open(os.path.join(path, f"file-{n:06}.txt"), "wb") as f:
                f.write(b"x")
PY
}

now() { date +%s.%N; }

case $target in
  linux) run() { "$build/bench/tree_removal/tree_removal_bench" "$1"; } ;;
  windows) run() { "$build/wine-run" "$build/bench/tree_removal/tree_removal_bench.exe" "Z:${1//\//\\}"; } ;;
  *) echo "target: linux or windows" >&2; exit 2 ;;
esac

printf '%-14s %10s %10s %8s %6s %12s\n' shape removal_s rm_rf_s ratio left peak_mib
for shape in "$@"; do
  make_tree "$work/reference" "$shape"
  start=$(now)
  rm -rf "$work/reference"
  reference=$(echo "$(now) - $start" | bc)
  make_tree "$work/tree" "$shape"
  read -r _ seconds _ left _ _ _ peak < <(run "$work/tree" | tr -d '\r')
  rm -rf "$work/tree"
  printf '%-14s %10.2f %10.2f %8.2f %6s %12s\n' "$shape" "$seconds" "$reference" \
    "$(echo "$seconds / $reference" | bc -l)" "$left" "$peak"
done
