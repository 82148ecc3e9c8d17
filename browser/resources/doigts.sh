#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the rating pictures doigt0.gif ... doigt5.gif (104 x 18): five stars, the first n
# filled. Needs ImageMagick's convert; the pictures are committed, so the build does not.
set -eu
cd "$(dirname "$0")"

# The ten corners of a five-pointed star centred on ($1, 9).
etoile() {
    awk -v cx="$1" 'BEGIN {
        pi = atan2(0, -1)
        for (k = 0; k < 10; k++) {
            r = (k % 2 == 0) ? 8.4 : 3.5
            a = -pi / 2 + k * pi / 5
            printf "%s%.1f,%.1f", (k ? " " : ""), cx + r * cos(a), 9.6 + r * sin(a)
        }
    }'
}

for n in 0 1 2 3 4 5; do
    set -- -size 104x18 xc:none -strokewidth 1
    i=0
    while [ "$i" -lt 5 ]; do
        cx=$((10 + 21 * i))
        if [ "$i" -lt "$n" ]; then
            set -- "$@" -fill '#f2a900' -stroke '#8a5a00'
        else
            set -- "$@" -fill '#f4f4f4' -stroke '#a0a0a0'
        fi
        set -- "$@" -draw "polygon $(etoile "$cx")"
        i=$((i + 1))
    done
    convert "$@" "doigt$n.gif"
done
