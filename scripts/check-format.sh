#!/usr/bin/env bash
# Checks that the project's own C and C++ files are as clang-format writes them (.clang-format);
# `clang-format -i <file>` mends one. The last line reads "format: ok" or "format: FAILED (...)".
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

command -v clang-format >/dev/null 2>&1 || { echo "format: FAILED (clang-format is not installed)"; exit 1; }
mapfile -d '' files < <(git ls-files -z '*.c' '*.h' '*.cpp')
((${#files[@]})) || { echo "format: FAILED (no files listed by git)"; exit 1; }
if clang-format --dry-run --Werror "${files[@]}"; then
  echo "format: ok"
else
  echo "format: FAILED (run clang-format -i on the files above)"
  exit 1
fi
