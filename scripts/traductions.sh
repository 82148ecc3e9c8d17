#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The translations' source files (traductions/lumenar_<language>.ts), read by Qt Linguist.
#   scripts/traductions.sh met-a-jour [fichier.ts…]  take the texts of the code into them
#   scripts/traductions.sh verifie                    fail when the code has a text they lack,
#                                                     one they keep for nothing, or one left
#                                                     untranslated
# A new language: scripts/traductions.sh met-a-jour traductions/lumenar_de.ts, translate it in
# linguist, build.
set -euo pipefail

RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RACINE"
LUPDATE="${LUPDATE:-$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}"
# Every folder whose texts a person reads; no file locations, so that moving code leaves the
# files alone.
SOURCES=(browser kopi common server/src)
OPTIONS=(-silent -locations none -no-obsolete -extensions cpp,h -source-language fr_FR)

met_a_jour() {
    local fichiers=("$@")
    [ ${#fichiers[@]} -gt 0 ] || fichiers=(traductions/lumenar_*.ts)
    local ts
    for ts in "${fichiers[@]}"; do
        local langue
        langue="$(basename "$ts" .ts)"
        langue="${langue#lumenar_}"
        "$LUPDATE" "${OPTIONS[@]}" -target-language "$langue" "${SOURCES[@]}" -ts "$ts"
    done
}

verifie() {
    local tmp ts echec=0
    tmp="$(mktemp -d)"
    trap 'rm -rf "$tmp"' RETURN
    for ts in traductions/lumenar_*.ts; do
        cp "$ts" "$tmp/"
        met_a_jour "$tmp/$(basename "$ts")" >/dev/null
        if ! diff -u "$ts" "$tmp/$(basename "$ts")" >"$tmp/diff"; then
            echo "$ts ne suit pas le code (scripts/traductions.sh met-a-jour) :" >&2
            head -40 "$tmp/diff" >&2
            echec=1
        fi
        local restants
        restants="$(grep -c 'type="unfinished"\|type="vanished"\|type="obsolete"' "$ts" || true)"
        if [ "$restants" != 0 ]; then
            echo "$ts : $restants texte(s) non traduit(s)" >&2
            echec=1
        fi
        echo "$ts : $(grep -c '<source>' "$ts") textes"
    done
    return $echec
}

case "${1:-}" in
met-a-jour) shift; met_a_jour "$@" ;;
verifie) verifie ;;
*) sed -n '3,9p' "$0" >&2; exit 2 ;;
esac
