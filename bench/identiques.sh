#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The answers of this build's galeries-serveur against another build's (the branch it comes
# from), byte for byte: the same requests to both, on copies of the same gallery, before and
# after a rescan that changes, adds and removes drawings. Not run by CI.
# Usage: bench/identiques.sh AUTRE_BUILD [GALERIE]   (default the sample gallery)
set -euo pipefail
RACINE="$(cd "$(dirname "$0")/.." && pwd)"
AUTRE="$1"
SOURCE="${2:-$RACINE/server/galerie-exemple}"
. "$RACINE/bench/commun_serveur.sh"
installe_paquets curl
verifie_outils curl

cp -r "$SOURCE" "$TRAVAIL/a"
cp -r "$SOURCE" "$TRAVAIL/b"
# Files older than the rescan's margin, as a gallery in service is: the rescan takes them as
# they were.
sleep 2.1
SERVEUR_ICI="$SERVEUR"
lance_serveur ici "$TRAVAIL/a" "$TRAVAIL/ici.sqlite" --cache-reponses 0
PORT_ICI=$PORT PID_ICI=$PID
SERVEUR="$AUTRE/bin/galeries-serveur"
lance_serveur autre "$TRAVAIL/b" "$TRAVAIL/autre.sqlite" --cache-reponses 0
PORT_AUTRE=$PORT PID_AUTRE=$PID
SERVEUR="$SERVEUR_ICI"

# The requests: the tree, every sub-category's list, some drawings and their pages, searches.
cibles() {
    local port=$1 base="/zaq/galeries/?"
    echo "${base}aff=cat"
    echo "${base}aff=cpt"
    echo "${base}aff=cpt&complet=1"
    curl -fsS "http://127.0.0.1:$port${base}aff=cat" | iconv -f CP1252 -t UTF-8 |
        awk -F'|' 'NF > 1 {print $2}' | sed -n '1,200p' | while read -r id; do
        echo "${base}aff=aff_cat&cat=$(printf '%s' "$id" | iconv -f UTF-8 -t CP1252 | od -An -tx1 | tr -d ' \n' | sed 's/../%&/g')"
    done
    find "$TRAVAIL/a" -name '*.txt' | sort | sed -n '1,300p' | while read -r f; do
        local rel=${f#"$TRAVAIL/a/"}
        local enc
        enc=$(printf '%s' "$rel" | iconv -f UTF-8 -t CP1252 2>/dev/null | od -An -tx1 | tr -d ' \n' | sed 's/../%&/g') || continue
        echo "${base}aff=dessin&filename=$enc"
    done
    for mot in chat cha chien o "o%20x" noir zebre "chat%20noir" chameau a 1 007 xo; do
        echo "${base}aff=rech&req=$mot"
        echo "/recherche?q=$mot"
    done
    echo "/"
    echo "/plan.txt"
}

compare() { # étape
    local n=0 differences=0 c
    while read -r c; do
        n=$((n + 1))
        curl -sS -w '\n%{http_code}\n' "http://127.0.0.1:$PORT_ICI$c" >"$TRAVAIL/r-ici" || true
        curl -sS -w '\n%{http_code}\n' "http://127.0.0.1:$PORT_AUTRE$c" >"$TRAVAIL/r-autre" || true
        if ! cmp -s "$TRAVAIL/r-ici" "$TRAVAIL/r-autre"; then
            differences=$((differences + 1))
            echo "différent : $c" >&2
        fi
    done < <(cibles "$PORT_AUTRE")
    echo "$1 : $n requêtes, $differences réponses différentes"
    [ "$differences" -eq 0 ]
}

relit() { # pid port
    local journal=$3 avant
    avant=$(grep -c "Index de recherche" "$journal" || true)
    kill -HUP "$1"
    while [ "$(grep -c "Index de recherche" "$journal" || true)" -le "$avant" ]; do sleep 0.05; done
}

resultat=0
compare "au départ" || resultat=1
# One drawing changed, one added, one removed, one renamed, in both copies.
for d in a b; do
    premier=$(find "$TRAVAIL/$d" -name '*.txt' | sort | sed -n 1p)
    deuxieme=$(find "$TRAVAIL/$d" -name '*.txt' | sort | sed -n 2p)
    troisieme=$(find "$TRAVAIL/$d" -name '*.txt' | sort | sed -n 3p)
    printf 'un chat z\xc3\xa8bre\n' >>"$premier"
    rm -f "$deuxieme"
    mv "$troisieme" "$(dirname "$troisieme")/999.txt"
    printf ' /\\_/\\\n( o.o ) nouveau\n' >"$(dirname "$premier")/998.txt"
done
relit "$PID_ICI" "$PORT_ICI" "$TRAVAIL/journaux/ici.log"
relit "$PID_AUTRE" "$PORT_AUTRE" "$TRAVAIL/journaux/autre.log"
compare "après une relecture" || resultat=1
grep -h "Index de recherche\|Fichiers de dessin" "$TRAVAIL/journaux/ici.log" | sed 's/^/  ici : /'
exit "$resultat"
