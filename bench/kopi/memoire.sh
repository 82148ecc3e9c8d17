#!/usr/bin/env bash
# Resident memory of the kopi preview at 40 % and at 500 %: the sheet repaints by running the
# layout, so the figures should stay close. Usage: bench/kopi/memoire.sh [build folder]
set -euo pipefail
BUILD="${1:-$(cd "$(dirname "$0")/../.." && pwd)/build}"
for zoom in 40 500; do
    XDG_RUNTIME_DIR="$(mktemp -d)" "$BUILD/bin/bench_kopi_memoire" "$zoom"
done
