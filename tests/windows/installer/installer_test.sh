#!/usr/bin/env bash
# The installer run silently under Wine: kelvarn.exe and the loader in Program Files, the
# Start-menu entry, the uninstaller registered with Windows; the installed program starts as far
# as Wine lets it (it stops for the missing web view runtime, which the installer reported).
# Then the uninstaller run silently leaves none of it behind.
#   usage: installer_test.sh SETUP.exe PROGRAM.exe (the program file the installer packs)
set -uo pipefail
setup=$1
program=$2
wine=${KELVARN_WINE:-/usr/lib/wine/wine64}
export WINEDEBUG=-all
: "${WINEPREFIX:?the tests run in a prefix of their own}"
drive="$WINEPREFIX/drive_c"
folder="$drive/Program Files/Kelvarn"
menu_entry="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Kelvarn.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\com.kelvarn.app'
failed=0
fail() {
  echo "FAIL: $1" >&2
  failed=1
}
registered() { "$wine" reg query "$key" /v "$1" /reg:64 2>/dev/null | tr -d '\r'; }
key_exists() { "$wine" reg query "$key" /reg:64 >/dev/null 2>&1; }
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
starts_at_login() { "$wine" reg query "$run_key" /v Kelvarn /reg:64 >/dev/null 2>&1; }
# An NSIS uninstaller copies itself away and returns at once; the copy does the work.
wait_until_gone() {
  local tries
  for tries in $(seq 1 120); do
    [[ ! -e "$folder" && ! -e "$menu_entry" ]] && return 0
    sleep 0.5
  done
  return 1
}

[[ ! -e "$folder" ]] || fail "$folder is there before the install"
"$wine" "$setup" /S </dev/null >/dev/null 2>&1
status=$?
[[ $status -eq 0 ]] || fail "the silent install ended with status $status"
for file in kelvarn.exe WebView2Loader.dll Uninstall.exe; do
  [[ -f "$folder/$file" ]] || fail "$file was not installed"
done
cmp -s "$folder/kelvarn.exe" "$program" || fail "the installed kelvarn.exe is not the built one"
[[ -f "$menu_entry" ]] || fail "no Start-menu entry"
registered DisplayName | grep -q 'Kelvarn' || fail "the uninstaller is not registered"
registered UninstallString | grep -q 'Program Files\\Kelvarn\\Uninstall.exe' || fail "the uninstall command is not registered"
registered DisplayVersion | grep -q '0\.1\.0' || fail "the version is not registered"

# The installed program finds its loader and reports the missing runtime.
"$wine" "C:\\Program Files\\Kelvarn\\kelvarn.exe" </dev/null >/dev/null 2>"$WINEPREFIX/installed.err"
status=$?
[[ $status -eq 1 ]] || fail "the installed program ended with status $status, not 1"
grep -q "^error while running Kelvarn: the Microsoft Edge WebView2 Runtime is not installed" \
  "$WINEPREFIX/installed.err" || fail "the installed program said: $(cat "$WINEPREFIX/installed.err")"

# Start at login turned on in the program's menu, as it writes it.
"$wine" reg add "$run_key" /v Kelvarn /t REG_SZ /d '"C:\Program Files\Kelvarn\kelvarn.exe"' /f /reg:64 >/dev/null 2>&1
starts_at_login || fail "the start at login could not be set up for the test"

"$wine" "C:\\Program Files\\Kelvarn\\Uninstall.exe" /S </dev/null >/dev/null 2>&1
wait_until_gone || fail "the uninstaller left $(ls -A "$folder" 2>/dev/null | tr '\n' ' ')$([[ -e $menu_entry ]] && echo 'the Start-menu entry')"
! key_exists || fail "the uninstall entry is still registered"
for tries in $(seq 1 20); do starts_at_login || break; sleep 0.5; done
! starts_at_login || fail "the start at login still names the removed program"

((failed == 0)) && echo "installer: installed, started and uninstalled without a trace"
exit "$failed"
