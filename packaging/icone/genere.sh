#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the programme icon again into packaging/icones/ (PNGs 16 to 256 and an SVG). The
# result is committed, so building the packages needs no drawing step.
set -eu
ICI="$(cd "$(dirname "$0")" && pwd)"
CIBLE="$ICI/../icones"
TRAVAIL="$(mktemp -d)"
trap 'rm -rf "$TRAVAIL"' EXIT
cmake -S "$ICI" -B "$TRAVAIL" -G Ninja >/dev/null
cmake --build "$TRAVAIL" >/dev/null
mkdir -p "$CIBLE"
QT_QPA_PLATFORM=offscreen "$TRAVAIL/dessine-icone" "$CIBLE"
