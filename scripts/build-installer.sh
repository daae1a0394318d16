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
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=windows build_dir="" mode="" app_exe="" version=""
jobs=$(nproc)

usage() { sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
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

cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=Release)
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
