# Sourced by the scripts: puts the project's own Node.js first on PATH when setup had to fetch one
# (Debian 12 ships Node.js 18, and the interface build needs 20.19 or newer).
kelvarn_node_bin="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/.tools/bin"
if [[ -x "$kelvarn_node_bin/node" ]]; then
  export PATH="$kelvarn_node_bin:$PATH"
fi
