#!/usr/bin/env bash
# Runs one Windows program under Wine for CTest (the cross build's CMAKE_CROSSCOMPILING_EMULATOR).
# The program's output goes to a file first and is then printed without carriage returns: a
# program it starts (explorer) may keep a pipe open long after it has ended itself.
#   WINEPREFIX  the prefix to use; scripts/test-windows.sh makes a fresh one per run
set -uo pipefail
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/kelvarn-wine-$(id -u)}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree=;mshtml=}
wine=${KELVARN_WINE:-/usr/lib/wine/wine64}

out=$(mktemp "${TMPDIR:-/tmp}/kelvarn-wine-out.XXXXXX")
"$wine" "$@" >"$out" 2>&1 </dev/null
status=$?
tr -d '\r' <"$out"
rm -f "$out"
exit "$status"
