#!/usr/bin/env bash
# Sets up, builds and starts the program; arguments are passed on to it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh
bash scripts/build.sh
exec build/kelvarn "$@"
