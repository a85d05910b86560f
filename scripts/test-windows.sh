#!/usr/bin/env bash
# Builds the Windows program with mingw-w64 (kelvarn.exe with the web view loader beside it, and
# its installer kelvarn-<version>-setup.exe) together with the platform layer, the commands and
# the codecs, and runs their tests under Wine, with a private Xvfb for the windows and the
# clipboard. Installs what it needs on a fresh Debian 12, the web view SDK from NuGet included.
# The last line reads "N passed, M failed"; the exit status is non-zero on failure.
#
# How test programs plug in: every test executable of the Windows build is registered with CTest
# from a CMakeLists.txt in a subfolder of tests/windows/ (each such folder is picked up): GoogleTest
# programs through kelvarn_windows_test() (tests/windows/CMakeLists.txt, gtest_discover_tests),
# anything else with add_test(). The toolchain file sets CMAKE_CROSSCOMPILING_EMULATOR to
# tests/windows/wine-run.sh, so CTest starts every test program under Wine; this script runs ctest.
#
#   KELVARN_WIN_BUILD=dir   build folder (default build-win); the libraries go to dir-deps
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/lib/xvfb.sh
source scripts/lib/node.sh

build=${KELVARN_WIN_BUILD:-build-win}
wine_dir=/usr/lib/wine
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvarn-test-windows.XXXXXX")
wineserver_started=0
cleanup() {
  if ((wineserver_started)); then WINEPREFIX="$work/wine" "$wine_dir/wineserver" -k 2>/dev/null; fi
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

give_up() {
  echo "test-windows: $1" >&2
  echo "0 passed, 1 failed"
  exit 1
}

as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  else
    command -v sudo >/dev/null 2>&1 || return 1
    sudo "$@"
  fi
}

# Debian's source packages (for libdeflate, libspng, simdjson) need deb-src lines; they are
# added for the same mirror and suites as the system's deb lines.
ensure_sources() {
  [[ -n $(apt-cache showsrc libdeflate 2>/dev/null) ]] && return 0
  local list=/etc/apt/sources.list.d/kelvarn-deb-src.sources
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | as_root tee "$list" >/dev/null
  else
    list=/etc/apt/sources.list.d/kelvarn-deb-src.list
    grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | sed 's/^deb /deb-src /' | as_root tee "$list" >/dev/null
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
}

install_packages() {
  local packages missing=() package status
  mapfile -t packages < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' scripts/debian-packages-windows.txt | grep -v '^$')
  for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
  done
  if ((${#missing[@]})); then
    echo "test-windows: installing ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
      as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" ||
      return 1
  fi
  ensure_sources
}

install_packages || give_up "the packages could not be installed"
# The program embeds the interface, which npm builds.
if [[ ! -d node_modules ]]; then
  bash scripts/setup.sh || give_up "the interface's packages could not be installed"
  source scripts/lib/node.sh
fi
bash scripts/build-windows-deps.sh "$build-deps" || give_up "the libraries could not be built"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DKELVARN_WINDOWS_DEPS="$PWD/$build-deps" -DKELVARN_WERROR=ON \
  -DKELVARN_BENCH=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; give_up "configure failed"; }
cmake --build "$build" -j2 || give_up "build failed"

# One prefix for the run, and one wineserver kept alive so each test program starts quickly.
# Wine's Recycle Bin is the desktop's home trash: the run keeps its own, for the tests to look in.
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
export XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_DATA_HOME"
start_xvfb "$work" || give_up "Xvfb did not start"
export DISPLAY=$XVFB_DISPLAY
"$wine_dir/wine64" wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; give_up "the Wine prefix could not be made"; }
"$wine_dir/wineserver" -p
wineserver_started=1

ctest --test-dir "$build" --output-on-failure --timeout 300 >"$work/ctest.log" 2>&1
status=$?
cat "$work/ctest.log"
read -r passed failed < <(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\2 \1/p' "$work/ctest.log" |
  tail -1 | awk '{print $1 - $2, $2}')
passed=${passed:-0}
failed=${failed:-0}
if ((status != 0 && failed == 0)); then failed=1; fi
echo "$passed passed, $failed failed"
((status == 0))
