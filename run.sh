#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the three programs, starts the gallery server on a fresh
# copy of the sample gallery, then the browser pointed at it. The server stops when the
# browser exits.
set -euo pipefail
. "$(dirname "$0")/scripts/commun.sh"
installe_paquets "${PAQUETS_BUILD[@]}"
# Only the three programs: the tests and benches are test.sh's.
construit --cible programmes

DEMO="$RACINE/.demo"
NAVIGATEUR="$BUILD/bin/lumenar-ascii"
if [ ! -x "$NAVIGATEUR" ]; then
    echo "Le navigateur $NAVIGATEUR n'a pas été construit." >&2
    exit 1
fi

# A fresh gallery and database at every start: the demo never keeps yesterday's votes.
mkdir -p "$DEMO"
rm -rf "$DEMO/galerie" "$DEMO/galeries.sqlite" "$DEMO/galeries.sqlite-wal" \
    "$DEMO/galeries.sqlite-shm"
cp -R "$RACINE/server/galerie-exemple" "$DEMO/galerie"
JOURNAL="$DEMO/serveur.log"
: >"$JOURNAL"

# Port 0: the system picks a free one; the server's first line tells which.
"$BUILD/bin/galeries-serveur" --galerie "$DEMO/galerie" --base "$DEMO/galeries.sqlite" \
    --ecoute 127.0.0.1:0 2>>"$JOURNAL" </dev/null &
SERVEUR=$!
arrete_serveur() {
    kill "$SERVEUR" 2>/dev/null || true
    wait "$SERVEUR" 2>/dev/null || true
}
trap arrete_serveur EXIT
trap 'exit 130' INT TERM HUP

port=""
for _ in $(seq 100); do
    ligne=$(head -n 1 "$JOURNAL")
    case "$ligne" in
    "Écoute sur 127.0.0.1:"*)
        port="${ligne##*:}"
        break
        ;;
    esac
    kill -0 "$SERVEUR" 2>/dev/null || break
    sleep 0.1
done
case "$port" in
'' | *[!0-9]*)
    echo "Le serveur de galeries n'a pas démarré :" >&2
    cat "$JOURNAL" >&2
    exit 1
    ;;
esac
echo "Serveur de galeries sur 127.0.0.1:$port (journal : $JOURNAL)"

# The variable wins over the "Serveur" setting without touching the user's settings file.
LUMENAR_SERVEUR="127.0.0.1:$port" "$NAVIGATEUR" "$@"
