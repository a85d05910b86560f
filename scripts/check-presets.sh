#!/usr/bin/env bash
# Configures every preset of CMakePresets.json into a temporary folder, and checks the warning
# flags each one gives (scripts/check-warnings.mjs): -Werror in "ci" and "windows" only. The
# "windows" preset needs the cross-built libraries in build-win-deps (scripts/test-windows.sh
# builds them there); without them it is left out, except in CI.
# The last line reads "presets: ok" or "presets: FAILED (...)".
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/lib/node.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvarn-presets.XXXXXX")
trap 'rm -rf "$work"' EXIT

mapfile -t presets < <(cmake --list-presets=configure 2>/dev/null | sed -n 's/^ *"\([^"]*\)".*/\1/p')
((${#presets[@]})) || { echo "presets: FAILED (cmake lists no configure preset)"; exit 1; }

failed=()
for preset in "${presets[@]}"; do
  if [[ $preset == windows && ! -d build-win-deps/lib ]]; then
    if [[ ${CI:-} == true ]]; then
      failed+=("windows: no libraries in build-win-deps")
    else
      echo "presets: windows left out (no libraries in build-win-deps)"
    fi
    continue
  fi
  echo "=== preset $preset"
  if ! cmake --preset "$preset" -B "$work/$preset" >"$work/$preset.log" 2>&1; then
    cat "$work/$preset.log"
    failed+=("$preset: configure")
    continue
  fi
  case $preset in
    ci | windows) want_werror=ON ;;
    *) want_werror=OFF ;;
  esac
  werror=$(sed -n 's/^KELVARN_WERROR:BOOL=//p' "$work/$preset/CMakeCache.txt")
  [[ $werror == "$want_werror" ]] || failed+=("$preset: KELVARN_WERROR is ${werror:-unset}, not $want_werror")
  node scripts/check-warnings.mjs "$work/$preset" || failed+=("$preset: warnings")
done

if ((${#failed[@]})); then
  (IFS=","; echo "presets: FAILED (${failed[*]})")
  exit 1
fi
echo "presets: ok"
