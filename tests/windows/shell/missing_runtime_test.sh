#!/usr/bin/env bash
# kelvarn.exe on a system without the web view runtime (Wine has none): the start stops with
# "error while running Kelvarn: " and the shell's description on its error stream, exit status 1,
# and no window. --version answers without looking for the runtime at all.
#   usage: missing_runtime_test.sh PROGRAM.exe
set -uo pipefail
program=$1
wine=${KELVARN_WINE:-/usr/lib/wine/wine64}
export WINEDEBUG=-all
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failed=0
fail() {
  echo "FAIL: $1" >&2
  failed=1
}

[[ -f "$(dirname "$program")/WebView2Loader.dll" ]] || fail "WebView2Loader.dll is not beside the program"

"$wine" "$program" >"$out" 2>"$err" </dev/null
status=$?
expected="error while running Kelvarn: the Microsoft Edge WebView2 Runtime is not installed; get it from https://developer.microsoft.com/microsoft-edge/webview2/"
actual=$(tr -d '\r' <"$err")
[[ $status -eq 1 ]] || fail "exit status $status, not 1"
[[ "$actual" == "$expected" ]] || fail "error stream was [$actual], not [$expected]"
[[ ! -s "$out" ]] || fail "the standard output was not empty: $(cat "$out")"
# A start that stops there writes nothing of its own.
data="${WINEPREFIX:?}/drive_c/users/$(id -un)/AppData/Roaming/com.kelvarn.app"
[[ ! -e "$data" ]] || fail "the start created $data"

"$wine" "$program" --version >"$out" 2>"$err" </dev/null
status=$?
[[ $status -eq 0 ]] || fail "--version: exit status $status"
[[ "$(tr -d '\r' <"$out")" == "kelvarn 0.1.0" ]] || fail "--version printed [$(cat "$out")]"

((failed == 0)) && echo "missing runtime: the start stops with the expected text"
exit "$failed"
