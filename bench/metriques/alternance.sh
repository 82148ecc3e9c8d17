#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two builds of galeries-serveur on the same request, in turn over several rounds: requests
# per second and CPU µs per request of each, with the median and the best. Made to tell
# whether a change of the request path (the counters on prometheus-cpp, say) costs anything
# beyond the noise. Each server in turn alone on COEURS_SERVIS, wrk on CPU_WRK.
# Usage: bench/metriques/alternance.sh SERVEUR_A SERVEUR_B [rounds] [url path]
#   (defaults: 8 rounds of DUREE=5 s; the answer cache's aff=dessin)
set -euo pipefail
RACINE="$(cd "$(dirname "$0")/../.." && pwd)"
declare -A serveurs=([A]="$(realpath "$1")" [B]="$(realpath "$2")")
TOURS="${3:-8}"
CHEMIN="${4:-/zaq/galeries/?aff=dessin&filename=Animaux/Chats/1.txt}"
# shellcheck source=bench/commun_serveur.sh
source "$RACINE/bench/commun_serveur.sh"
COEURS_SERVIS="${COEURS_SERVIS:-0-3}"
CPU_WRK="${CPU_WRK:-4-9}"
PREFIXE=(taskset -c "$COEURS_SERVIS")
verifie_outils wrk taskset
cp -R "$RACINE/server/galerie-exemple" "$TRAVAIL/galerie"

declare -A debits cpus
for tour in $(seq "$TOURS"); do
    for nom in A B; do
        SERVEUR="${serveurs[$nom]}"
        # wrk's connections all come from 127.0.0.1.
        lance_serveur "$nom$tour" "$TRAVAIL/galerie" "$TRAVAIL/$nom$tour.sqlite" \
            --max-par-client 100000
        url="http://127.0.0.1:$PORT$CHEMIN"
        chauffe "$url"
        avant=$(cpu "$PID")
        mesure "$url" 2>/dev/null
        apres=$(cpu "$PID")
        kill "$PID"
        wait "$PID" 2>/dev/null || true
        cpu_req=$(awk -v a="$avant" -v b="$apres" -v r="$REQ_S" -v d="$DUREE" \
            'BEGIN {printf "%.2f", (b - a) * 1e6 / (r * d)}')
        debits[$nom]+="$REQ_S "
        cpus[$nom]+="$cpu_req "
        echo "tour $tour $nom : $REQ_S req/s, $cpu_req µs CPU/req"
    done
done
for nom in A B; do
    # shellcheck disable=SC2086
    echo "$nom (${serveurs[$nom]}) : médiane $(printf '%s\n' ${debits[$nom]} | sort -n |
        awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}') req/s, meilleur $(printf '%s\n' \
        ${debits[$nom]} | sort -n | tail -n 1) ; CPU/req médiane $(printf '%s\n' \
        ${cpus[$nom]} | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}') µs"
done
[ ${#ANOMALIES[@]} -eq 0 ] || printf 'anomalie : %s\n' "${ANOMALIES[@]}" >&2
