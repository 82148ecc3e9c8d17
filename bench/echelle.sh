#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# galeries-serveur on generated galleries of many small drawings: start, rescans and resident
# memory, each beside its floor. Not run by CI.
# Usage: bench/echelle.sh [sizes]   (default "10000 100000 1000000")
#   STOCKAGES="sqlite postgresql"  the storages (default sqlite; postgresql as in serveur.sh)
#   CPU_SERVEUR=0-3                the cores the server (and the floors, on the first one) get
#   LUMENAR_BUILD=DIR              the build folder (default build/)
#   LECTURE=PROGRAMME              the floor's reader (default the build's bench_lecture)
#   GALERIES_ECHELLE=DIR           where the galleries are made (default the build folder's
#                                  bench/), to share them between two builds
# The floors: every drawing file read on one core (bench_lecture, pinned), for both starts; `find | wc
# -l` for a rescan of an unchanged gallery; the one file read for a rescan after one change; the
# drawings' text for the catalogue's heap (bench_catalogue, when the build has it).
set -euo pipefail
RACINE="$(cd "$(dirname "$0")/.." && pwd)"
TAILLES="${1:-10000 100000 1000000}"
. "$RACINE/bench/commun_serveur.sh"
installe_paquets curl
verifie_outils curl
CPU_SERVEUR="${CPU_SERVEUR:-0-3}"
PREMIER_COEUR="${CPU_SERVEUR%%[-,]*}"
STOCKAGES="${STOCKAGES:-sqlite}"

maintenant() { date +%s.%N; }
ecart() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", b - a}'; }
meilleur() { sort -n | head -n 1; }
rss_mio() { awk '/^VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$1/status"; }

# Seconds of the best of three runs of a command.
chrono() {
    local i t0 t1
    for i in 1 2 3; do
        t0=$(maintenant)
        "$@" >/dev/null
        t1=$(maintenant)
        ecart "$t0" "$t1"
        echo
    done | meilleur
}
LECTURE="${LECTURE:-$BUILD/bin/bench_lecture}"
CATALOGUE="${CATALOGUE:-$BUILD/bin/bench_catalogue}"
lis_tout() { taskset -c "$PREMIER_COEUR" "$LECTURE" "$1"; }
compte() { find "$1" | wc -l; }

# Starts the server on a port of its own and waits for its first answer to aff=cat: DEMARRAGE
# (seconds), PID, PORT, JOURNAL.
demarre() { # galerie base
    local t0 url
    PORT=$(port_libre)
    JOURNAL="$TRAVAIL/journaux/echelle.log"
    : >"$JOURNAL"
    t0=$(maintenant)
    taskset -c "$CPU_SERVEUR" "$SERVEUR" --galerie "$1" --base "$2" --ecoute "127.0.0.1:$PORT" \
        2>>"$JOURNAL" </dev/null &
    PID=$!
    PIDS+=("$PID")
    url="http://127.0.0.1:$PORT/zaq/galeries/?aff=cat"
    until curl -fsS -o /dev/null "$url" 2>/dev/null; do
        kill -0 "$PID" 2>/dev/null || {
            cat "$JOURNAL" >&2
            exit 1
        }
        sleep 0.01
    done
    DEMARRAGE=$(ecart "$t0" "$(maintenant)")
}

arrete() {
    kill "$PID"
    wait "$PID" 2>/dev/null || true
}

# SIGHUP, then the seconds until the rescan's report on the index.
relit() {
    local avant t0
    avant=$(grep -c "Index de recherche" "$JOURNAL" || true)
    t0=$(maintenant)
    kill -HUP "$PID"
    while [ "$(grep -c "Index de recherche" "$JOURNAL" || true)" -le "$avant" ]; do sleep 0.005; done
    ecart "$t0" "$(maintenant)"
    echo
}

printf '%s\n' "Serveur épinglé sur $CPU_SERVEUR ; charge : $(cut -d' ' -f1-3 /proc/loadavg)"
for stockage in $STOCKAGES; do
    if [ "$stockage" = postgresql ]; then
        postgresql_demarre
    fi
    for n in $TAILLES; do
        galerie_echelle "$n"
        G="$GALERIE_ECHELLE"
        # Files older than the scan's two-second margin, as a gallery in service is.
        sleep 2
        CIBLE="$G/Categorie 0001/Serie 01/1.txt"
        cp "$CIBLE" "$TRAVAIL/original.txt"
        a_l_arret "cp '$TRAVAIL/original.txt' '$CIBLE'"
        lire=$(chrono lis_tout "$G")
        trouver=$(chrono compte "$G")
        un=$(chrono cat "$CIBLE")
        if [ "$stockage" = postgresql ]; then BASE="$URI"; else BASE="$TRAVAIL/base-$n.sqlite"; fi
        demarre "$G" "$BASE"
        froid=$DEMARRAGE
        rss0=$(rss_mio "$PID")
        sleep 2.1
        inchange=$( (relit; relit) | meilleur)
        rss2=$(rss_mio "$PID")
        echo "un chien" >>"$CIBLE"
        sleep 0.01
        change=$(relit)
        cp "$TRAVAIL/original.txt" "$CIBLE"
        change2=$(relit)
        rss4=$(rss_mio "$PID")
        arrete
        demarre "$G" "$BASE"
        chaud=$DEMARRAGE
        arrete
        printf '\n%s, %s dessins (%s)\n' "$stockage" "$n" "$(du -sh --apparent-size "$G" | cut -f1)"
        printf '  %-40s %8s s   plancher %8s s   rapport %s\n' \
            "démarrage à froid (index fait)" "$froid" "$lire" "$(rapport "$froid" "$lire")" \
            "démarrage à chaud (base existante)" "$chaud" "$lire" "$(rapport "$chaud" "$lire")" \
            "SIGHUP, rien de changé" "$inchange" "$trouver" "$(rapport "$inchange" "$trouver")" \
            "SIGHUP, un dessin changé (puis rendu)" "$change, $change2" "$un" "—"
        printf '  %-40s %s → %s / %s Mio (rapport %s)\n' "mémoire résidente, départ → 2 / 4 SIGHUP" \
            "$rss0" "$rss2" "$rss4" "$(rapport "$rss4" "$rss0")"
        if [ "$stockage" = sqlite ] && [ -x "$CATALOGUE" ]; then
            printf '  %-40s %s\n' "tas du catalogue / textes" \
                "$(taskset -c "$CPU_SERVEUR" "$CATALOGUE" "$G")"
        fi
        cp "$TRAVAIL/original.txt" "$CIBLE"
    done
done
