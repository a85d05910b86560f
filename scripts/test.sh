#!/usr/bin/env bash
# Sets up, builds and runs every test layer: the format and type checks, unit tests (ctest),
# interface tests (vitest), the end-to-end suite under Xvfb, the short fuzz run, the Windows tests
# under Wine, and the checks of the warning flags and the CMake presets. Every layer runs even if
# an earlier one fails; the exit status is non-zero if any failed, and the last line sums up the
# tests.
#   KELVARN_TEST_DISPLAY=:N   run the end-to-end suite on that display instead of a private Xvfb
#   KELVARN_TEST_RELIABILITY=0  leave out the reliability suite's short mode (about ten minutes)
#   KELVARN_TEST_LONG=1       add the long layers: the Debian package installed into a clean
#                             Debian 12 root and started there (needs root and the network)
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/lib/xvfb.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvarn-test.XXXXXX")
cleanup() {
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

bash scripts/setup.sh || { echo "summary: 0 passed, 1 failed (setup)"; exit 1; }
bash scripts/build.sh || { echo "summary: 0 passed, 1 failed (build)"; exit 1; }
source scripts/lib/node.sh

total_passed=0
total_failed=0
layer_report=()

strip_colours() { sed -e 's/\x1b\[[0-9;]*[A-Za-z]//g' "$1"; }

# Reads "passed failed" for one layer from its log; prints nothing when the log has no count.
count_tests() {
  local layer=$1 log=$2
  case $layer in
    unit)
      strip_colours "$log" | sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\2 \1/p' |
        tail -1 | awk '{print $1 - $2, $2}'
      ;;
    ui)
      strip_colours "$log" | grep -E '^ *Tests +' | tail -1 |
        awk '{p = 0; f = 0; for (i = 1; i <= NF; i++) { if ($i == "passed") p = $(i - 1); if ($i == "failed") f = $(i - 1) } print p, f}'
      ;;
    windows)
      strip_colours "$log" | sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p' | tail -1
      ;;
    # The checks count as one test each; their last line says "<layer>: ok" or "<layer>: FAILED".
    package | format | types | warnings | presets)
      strip_colours "$log" | awk -v ok="$layer: ok" -v failed="$layer: FAILED" \
        '$0 == ok {print 1, 0} index($0, failed) == 1 {print 0, 1}' | tail -1
      ;;
    e2e | reliability)
      strip_colours "$log" | awk '/^# pass /{p = $3} /^# fail /{f = $3; seen = 1} END {if (seen) print p, f}'
      ;;
  esac
}

run_layer() {
  local layer=$1
  shift
  local log="$work/$layer.log" status passed failed counts
  echo "=== $layer: $*"
  "$@" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  counts=$(count_tests "$layer" "$log")
  read -r passed failed <<<"${counts:-0 0}"
  # A layer that failed without naming a failed test (a crash, a build error) still counts once.
  if ((status != 0 && failed == 0)); then failed=1; fi
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  if ((status == 0)); then
    layer_report+=("$layer ok")
  else
    layer_report+=("$layer FAILED ($status)")
  fi
}

# The display comes first: the unit layer's clipboard and shortcut tests need one too.
e2e_display=${KELVARN_TEST_DISPLAY:-}
if [[ -z "$e2e_display" ]]; then
  if start_xvfb "$work"; then e2e_display=$XVFB_DISPLAY; fi
fi

# The checks of style and build settings come first: they take seconds.
run_layer format bash scripts/check-format.sh
run_layer types bash scripts/check-types.sh

run_layer unit env ${e2e_display:+DISPLAY="$e2e_display"} ctest --test-dir build --output-on-failure --timeout 600
run_layer ui npm run --silent test:ui

if [[ -n "$e2e_display" ]]; then
  run_layer e2e env KELVARN_TEST_DISPLAY="$e2e_display" npm run --silent test:e2e
  if [[ ${KELVARN_TEST_RELIABILITY:-1} != 0 ]]; then
    run_layer reliability env KELVARN_TEST_DISPLAY="$e2e_display" tests/reliability/run
  fi
else
  layer_report+=("e2e FAILED (no display)")
  total_failed=$((total_failed + 1))
fi
stop_xvfb

if [[ -e fuzz/run-short ]]; then
  run_layer fuzz bash fuzz/run-short
fi

# The Windows platform layer, cross-built with mingw-w64 and run under Wine with its own Xvfb.
run_layer windows timeout 1500 bash scripts/test-windows.sh

# The warning flags of both builds, and the CMake presets (the Windows one over the libraries the
# Windows layer built).
warning_builds=(build)
if [[ -e build-win/compile_commands.json ]]; then warning_builds+=(build-win); fi
run_layer warnings node scripts/check-warnings.mjs "${warning_builds[@]}"
run_layer presets bash scripts/check-presets.sh

if [[ ${KELVARN_TEST_LONG:-0} != 0 ]]; then
  run_layer package timeout 3600 bash scripts/test-package.sh
fi

(IFS=","; echo "layers: ${layer_report[*]}")
echo "summary: $total_passed passed, $total_failed failed"
((total_failed == 0))
