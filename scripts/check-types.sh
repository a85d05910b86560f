#!/usr/bin/env bash
# Type-checks the interface (ui/tsconfig.json), and reads the scripts of the end-to-end and
# reliability tests for syntax errors (tests/tsconfig.json: JavaScript, not type-checked).
# The last line reads "types: ok" or "types: FAILED (...)".
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/lib/node.sh

failed=()
for project in ui/tsconfig.json tests/tsconfig.json; do
  npx --no-install tsc --noEmit -p "$project" || failed+=("$project")
done
if ((${#failed[@]})); then
  echo "types: FAILED (${failed[*]})"
  exit 1
fi
echo "types: ok"
