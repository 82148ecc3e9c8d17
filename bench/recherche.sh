#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CPU time galeries-serveur spends on one aff=rech request, on a generated gallery of 100,000
# drawings: the median of several repetitions of each search, from the server's own threads
# (/proc/PID/task/*/schedstat, in nanoseconds). Not run by CI.
# Usage: bench/recherche.sh [repetitions]   (default 7)
#   GALERIE_RECHERCHE=DIR  a gallery to use instead of the generated one (build/bench/)
#   LUMENAR_BUILD=DIR      the build folder (default build/)
set -euo pipefail
RACINE="$(cd "$(dirname "$0")/.." && pwd)"
REPETITIONS="${1:-7}"
. "$RACINE/bench/commun_serveur.sh"
installe_paquets curl
verifie_outils curl

if [ -n "${GALERIE_RECHERCHE:-}" ]; then
    GALERIE="$GALERIE_RECHERCHE"
else
    galerie_generee
    GALERIE="$GALERIE_GENEREE"
fi

# Every repetition a first search: the server's answer cache is off.
SANS_CACHE=()
serveur_connait --cache-reponses && SANS_CACHE=(--cache-reponses 0)
ATTENTE_SERVEUR=1200 lance_serveur recherche "$GALERIE" "$TRAVAIL/base.sqlite" "${SANS_CACHE[@]}"
JOURNAL_SERVEUR="$TRAVAIL/journaux/recherche.log"

# Nanoseconds on the CPU, all the server's threads.
cpu_serveur() {
    cat /proc/"$PID"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'
}

mesure_recherche() { # name, query -> one line of the table
    local nom="$1" req="$2" avant apres lignes
    local -a couts=()
    for _ in $(seq "$REPETITIONS"); do
        avant=$(cpu_serveur)
        lignes=$(curl -fsS "http://127.0.0.1:$PORT/zaq/galeries/?aff=rech&req=$req" | wc -l)
        apres=$(cpu_serveur)
        couts+=($(((apres - avant) / 1000)))
    done
    printf '%-44s %7d %12s\n' "$nom" "$lignes" \
        "$(printf '%s\n' "${couts[@]}" | sort -n | awk '{v[NR] = $1} END {printf "%.1f", v[int((NR + 1) / 2)] / 1000}')"
}

repete() { # word, count -> the word that many times, %20 between
    local s="$1"
    for _ in $(seq 2 "$2"); do s="$s%20$1"; done
    echo "$s"
}

echo "$(grep -c . "$JOURNAL_SERVEUR") lignes de journal au démarrage ; $REPETITIONS répétitions" >&2
printf '\n%-44s %7s %12s\n' "aff=rech, 100 000 dessins" "lignes" "ms CPU (méd.)"
mesure_recherche "chat" "chat"
mesure_recherche "chat cha (deux mots, un préfixe)" "chat%20cha"
mesure_recherche "chameau (aucun dessin)" "chameau"
mesure_recherche "32 fois « o »" "$(repete o 32)"
mesure_recherche "32 lettres différentes a … z 0 … 5" \
    "$(echo abcdefghijklmnopqrstuvwxyz012345 | sed 's/./&%20/g; s/%20$//')"
mesure_recherche "o x v 0 oo ox xo vo (traits des dessins)" "o%20x%20v%200%20oo%20ox%20xo%20vo"
mesure_recherche "cha che chi cho eau ooo oox oo0 (préfixes)" "cha%20che%20chi%20cho%20eau%20ooo%20oox%20oo0"
