#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Resident memory of the kopi preview at 40 % and at 500 %: the sheet repaints by running the
# layout, so the figures should stay close. Then large jobs (1 MB in lines of 100, three lines
# of 10 MB, 200 MB in lines of 100): time to the first preview, each "+" and "-" until the
# sheet is painted again, peak memory, which should stay near the job's own text (two bytes
# a character). Usage: bench/kopi/memoire.sh [build folder]
set -euo pipefail
BUILD="${1:-$(cd "$(dirname "$0")/../.." && pwd)/build}"
for zoom in 40 500; do
    XDG_RUNTIME_DIR="$(mktemp -d)" "$BUILD/bin/bench_kopi_memoire" "$zoom"
done
for cas in "1048576 100" "31457280 10485760" "209715200 100"; do
    # shellcheck disable=SC2086 # two words: size and line length
    XDG_RUNTIME_DIR="$(mktemp -d)" "$BUILD/bin/bench_kopi_zoom" $cas 5
done
