#!/usr/bin/env bash
# Puts a picture on the X11 CLIPBOARD with xclip as image/png or image/bmp, then has the Windows
# probe read it through Wine, where image/png arrives as the "PNG" format and image/bmp as CF_DIB.
#   x11_clipboard_test.sh png|bmp EMULATOR PROBE
set -uo pipefail
kind=$1 emulator=$2 probe=$3
[[ -n ${DISPLAY:-} ]] || { echo "needs an X display (DISPLAY is not set)"; exit 1; }
command -v xclip >/dev/null || { echo "needs xclip"; exit 1; }

file="clipboard-$kind.$kind"
"$emulator" "$probe" "write-$kind" "$file" || { echo "could not write $file"; exit 1; }

xclip -selection clipboard -t "image/$kind" -i "$file" -quiet >"xclip-$kind.log" 2>&1 &
owner=$!
trap 'kill $owner 2>/dev/null; wait $owner 2>/dev/null' EXIT
# The owner answers only once it holds the selection; a query to an owner that does not answer
# is cut short rather than waited on.
offered() { timeout 2 xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -qx "image/$kind"; }
for ((i = 0; i < 100; i++)); do
  offered && break
  kill -0 "$owner" 2>/dev/null || { echo "xclip ended:"; cat "xclip-$kind.log"; exit 1; }
  sleep 0.05
done
offered || { echo "xclip never offered image/$kind"; cat "xclip-$kind.log"; exit 1; }

echo "Windows formats offered:"
"$emulator" "$probe" formats
"$emulator" "$probe" "expect-$kind"
