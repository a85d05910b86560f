#!/usr/bin/env bash
# Configures and builds everything into build/. In CI warnings are errors.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/lib/node.sh

options=()
if [[ "${CI:-}" == "true" ]]; then
  options+=(-DKELVARN_WERROR=ON)
fi
cmake -B build "${options[@]}"
cmake --build build -j"${KELVARN_JOBS:-2}"
