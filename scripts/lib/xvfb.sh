# Sourced helper: starts a private Xvfb (1920x1080x24) on a free display.
# After `start_xvfb DIR`, XVFB_DISPLAY holds ":N" and XVFB_PID the server's process id;
# `stop_xvfb` ends it. The caller's trap must call stop_xvfb.

XVFB_PID=""
XVFB_DISPLAY=""

start_xvfb() {
  local dir=$1 number="" i
  # -displayfd makes the server choose a free display and write its number once it is ready.
  # -noreset keeps it from resetting, and refusing connections meanwhile, whenever its last
  # client leaves: one program run ending must not fail the start of the next.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$dir/xvfb-display" >"$dir/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for ((i = 0; i < 150; i++)); do
    # The file appears only once the background start has opened it: quiet until then.
    number=$(tr -dc '0-9' 2>/dev/null <"$dir/xvfb-display" || true)
    if [[ -n "$number" ]] && grep -q $'\n' "$dir/xvfb-display" 2>/dev/null; then
      XVFB_DISPLAY=":$number"
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2 || true
  stop_xvfb
  return 1
}

stop_xvfb() {
  if [[ -n "$XVFB_PID" ]]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
}
