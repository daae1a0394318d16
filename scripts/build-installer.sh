#!/usr/bin/env bash
# Builds the setup program with an application executable packed into its payload.
#
#   scripts/build-installer.sh [--linux] [--build-dir DIR] APP_EXE VERSION
#   scripts/build-installer.sh [--linux] [--build-dir DIR] --standin
#   scripts/build-installer.sh [--linux] [--build-dir DIR] --placeholder
#
# APP_EXE is packed with VERSION (the version text the setup shows and records). --standin packs
# the project's stand-in app (built first, in the same build folder); --placeholder builds a
# setup without the application, which refuses to install. The target is Windows (cross-compiled
# with mingw-w64) unless --linux is given. The build embeds the container through the CMake
# settings VANTORIN_APP_EXE and VANTORIN_APP_VERSION; packing needs python3 and the `zstd` command.
# The page (ui/dist) is built first when it is missing or older than its sources; that needs npm.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=windows build_dir="" mode="" app_exe="" version=""
jobs=$(nproc)

usage() { sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while (($#)); do
  case $1 in
    --linux) target=linux; shift ;;
    --build-dir) build_dir=$2; shift 2 ;;
    --standin) mode=standin; shift ;;
    --placeholder) mode=placeholder; shift ;;
    -h|--help) usage ;;
    -*) echo "build-installer: unknown option $1" >&2; usage ;;
    *) break ;;
  esac
done
if [ -z "$mode" ]; then
  (($# == 2)) || usage
  mode=app
  app_exe=$(realpath "$1")
  version=$2
  [ -f "$app_exe" ] || { echo "build-installer: $1 is not a file" >&2; exit 1; }
  [ -n "$version" ] || { echo "build-installer: the version text is empty" >&2; exit 1; }
else
  (($# == 0)) || usage
fi

# The page the program embeds, built when ui/dist is missing or older than any of its sources.
ui=$root/ui
page_changed() {
  [ -n "$(find "$ui/src" "$ui/index.html" "$ui/package.json" "$ui/package-lock.json" "$ui/vite.config.ts" \
    "$ui/tsconfig.json" -newer "$ui/dist/index.html" -print -quit)" ]
}
if [ ! -f "$ui/dist/index.html" ] || page_changed; then
  command -v npm >/dev/null || { echo "build-installer: npm builds the page (ui/); run scripts/deps" >&2; exit 1; }
  echo "build-installer: building the page (ui/dist is missing or older than its sources)"
  [ -d "$ui/node_modules" ] || npm --prefix "$ui" ci --no-audit --no-fund --loglevel=error
  npm --prefix "$ui" run --silent build
fi

# A product build: the real page, never the tests' one.
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTORIN_TEST_PAGE=OFF)
exe_suffix=""
if [ "$target" = windows ]; then
  cmake_args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake")
  exe_suffix=.exe
fi
build_dir=${build_dir:-$root/out/installer-$target}

configure() { cmake -S "$root" -B "$build_dir" "${cmake_args[@]}" -DVANTORIN_PAYLOAD_FILE= "$@" >/dev/null; }

case $mode in
  standin)
    configure -DVANTORIN_APP_EXE= -DVANTORIN_APP_VERSION=
    ninja -C "$build_dir" -j "$jobs" vantorin-standin
    app_exe=$build_dir/tools/standin-app/vantorin-standin$exe_suffix
    version=$(sed -n 's/^VANTORIN_STANDIN_VERSION:STRING=//p' "$build_dir/CMakeCache.txt")
    configure -DVANTORIN_APP_EXE="$app_exe" -DVANTORIN_APP_VERSION="$version" ;;
  app) configure -DVANTORIN_APP_EXE="$app_exe" -DVANTORIN_APP_VERSION="$version" ;;
  placeholder) configure -DVANTORIN_APP_EXE= -DVANTORIN_APP_VERSION= ;;
esac

# The setup program and the driver, whichever of them this build has.
programs=()
targets=$(ninja -C "$build_dir" -t targets all)  # whole, so no early exit of grep breaks the pipe
for program in vantorin-setup vantorin-setup-driver; do
  grep -q "^$program:" <<<"$targets" && programs+=("$program")
done
((${#programs[@]})) || { echo "build-installer: no setup program target in $build_dir" >&2; exit 1; }
ninja -C "$build_dir" -j "$jobs" "${programs[@]}"

case $mode in
  placeholder) echo "build-installer: built without the application (placeholder payload)" ;;
  *) echo "build-installer: packed $app_exe, version $version" ;;
esac
for program in "${programs[@]}"; do
  echo "  $build_dir/installer/programs/$program$exe_suffix"
done
