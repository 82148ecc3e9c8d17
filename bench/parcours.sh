#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A crawler's walk through the 100,000 drawing pages of the generated gallery, each asked
# once at full speed, while visitors keep reading 20 popular pages (each read a few times
# before): the popular pages' hit rate in the answer cache during the walk, and the visitors'
# 99th percentile with and without the walk, for a small cache (8 MiB) and the default one.
# The server on the first two fifths of the cores, the walk's wrk and the visitors' wrk each
# on cores of their own. The visitors ask at a steady pace (each connection waits between
# its requests), the walk as fast as its connections go. Not run by CI.
# Usage: bench/parcours.sh [visitors' connections] [their pause, ms]   (defaults: 20 5)
# CACHES: the sizes in MiB (default "8 64"); CONNEXIONS_PARCOURS: the walk's connections
# (default 4, one per wrk thread: a crawler asking as fast as it is answered).
# Last, the same walk with the server's default limit of pages per visitor: the visitors
# behind a trusted proxy, each request from one of 1,000 addresses, the crawler from one.
# ECHELLE=N (a multiple of 100,000): on echelle.sh's gallery of N small drawings instead,
# the walk's 100,000 pages spread over it (every N / 100,000th drawing).
set -euo pipefail
RACINE="$(cd "$(dirname "$0")/.." && pwd)"
VISITEURS="${1:-20}"
PAUSE="${2:-5}"
# shellcheck source=bench/commun_serveur.sh
source "$RACINE/bench/commun_serveur.sh"
installe_paquets "${PAQUETS_BENCH[@]}"
verifie_outils wrk curl taskset
if [ -n "${ECHELLE:-}" ]; then
    galerie_echelle "$ECHELLE"
    GALERIE_PARCOURS=$GALERIE_ECHELLE FORMAT_CATEGORIE="%04d" PAS=$((ECHELLE / 100000))
    ATTENTE_SERVEUR=${ATTENTE_SERVEUR:-3000}
else
    galerie_generee
    GALERIE_PARCOURS=$GALERIE_GENEREE FORMAT_CATEGORIE="%03d" PAS=1
fi
read -r -a CACHES <<<"${CACHES:-8 64}"
CONNEXIONS_PARCOURS="${CONNEXIONS_PARCOURS:-4}"

N=$(nproc)
N_SERVI=$((N * 2 / 5 > 0 ? N * 2 / 5 : 1))
N_PARCOURS=$(((N - N_SERVI) / 2 > 0 ? (N - N_SERVI) / 2 : 1))
CPU_SERVI="0-$((N_SERVI - 1))"
CPU_PARCOURS="$N_SERVI-$((N_SERVI + N_PARCOURS - 1))"
CPU_VISITEURS="$((N_SERVI + N_PARCOURS))-$((N - 1))"
N_VISITEURS=$((N - N_SERVI - N_PARCOURS))
# wrk wants a connection a thread at least.
FILS_PARCOURS=$((CONNEXIONS_PARCOURS < N_PARCOURS ? CONNEXIONS_PARCOURS : N_PARCOURS))
[ "$N_VISITEURS" -gt 0 ] || {
    echo "il faut au moins 3 cœurs" >&2
    exit 1
}

# Page i (0 to 99,999) of the gallery; the popular ones spread over its categories (the same
# formula in demarre's awk). wrk's Lua is 5.1: no integer division.
cat >"$TRAVAIL/pages.lua" <<LUA
function page(k)
    local i = k * $PAS
    return string.format("/dessin/Categorie%%20$FORMAT_CATEGORIE/Serie%%20%02d/%d",
        math.floor(i / 1000) + 1, math.floor(i / 100) % 10 + 1, i % 100 + 1)
end
function populaire(k)
    return page(k * 4999 + 17)
end
LUA
cat >"$TRAVAIL/parcours.lua" <<LUA
dofile("$TRAVAIL/pages.lua")
local fils = 0
function setup(thread)
    thread:set("rang", fils)
    fils = fils + 1
    thread:set("nombre", $FILS_PARCOURS)
end
function init()
    suivante = rang
    fin = false
end
function request()
    if suivante >= 100000 then
        fin = true
        return wrk.format("GET", "/style.css")
    end
    local p = page(suivante)
    suivante = suivante + nombre
    return wrk.format("GET", p, {["X-Forwarded-For"] = "203.0.113.9"})
end
function response()
    if fin then wrk.thread:stop() end
end
LUA
cat >"$TRAVAIL/visiteurs.lua" <<LUA
dofile("$TRAVAIL/pages.lua")
local k = 0
local n = 0
function request()
    k = (k + 1) % 20
    n = (n + 1) % 1000
    return wrk.format("GET", populaire(k), {["X-Forwarded-For"] =
        string.format("10.0.%d.%d", math.floor(n / 250), n % 250 + 1)})
end
function delay()
    return $PAUSE
end
LUA

# galeries_cache_succes_total and the others, as NAME VALUE lines.
compteurs() { curl -fsS "$1/metriques" | grep -E '^galeries_(cache|pages)_[a-z_]+ ' || true; }
compteur() { awk -v n="$1" '$1 == n {print $2}' <<<"$2"; }
# wrk's 99th percentile, in µs.
p99() {
    awk '$1 == "99%" {v = $2; u = v; sub(/[0-9.]+/, "", u); sub(/[a-z]+$/, "", v);
        f = u == "us" ? 1 : u == "ms" ? 1000 : u == "s" ? 1e6 : 0; printf "%d", v * f}' "$1"
}
requetes() { awk '/requests in/ {print $1}' "$1"; }
demarre() { # cache_mio nom
    PREFIXE=(taskset -c "$CPU_SERVI")
    ATTENTE_SERVEUR=${ATTENTE_SERVEUR:-1800} lance_serveur "$2$1-${LIMITE:-0}" "$GALERIE_PARCOURS" \
        "$TRAVAIL/base$1-${LIMITE:-0}.sqlite" \
        --max-par-client 100000 --mandataire 127.0.0.1 --cache-reponses "$1" \
        --pages-par-seconde "${LIMITE:-0}"
    PREFIXE=()
    URL="http://127.0.0.1:$PORT"
    # The popular pages, read a few times each.
    for _ in 1 2 3 4; do
        for k in $(seq 0 19); do
            curl -fsS -o /dev/null "$URL$(awk -v k="$k" -v p="$PAS" -v f="$FORMAT_CATEGORIE" \
                'BEGIN {i = (k * 4999 + 17) * p
                printf "/dessin/Categorie%%20" f "/Serie%%20%02d/%d",
                    int(i / 1000) + 1, int(i / 100) % 10 + 1, i % 100 + 1}')"
        done
    done
}
visiteurs() { # url duree fichier
    taskset -c "$CPU_VISITEURS" wrk -t"$N_VISITEURS" -c"$VISITEURS" -d"$2" --latency \
        -s "$TRAVAIL/visiteurs.lua" "$1" >"$3"
}
# The walk's pages: each a miss of the cache, or slowed before it.
demandees() {
    local c
    c=$(compteurs "$1")
    echo $(($(compteur galeries_cache_echecs_total "$c") + $(compteur galeries_pages_ralenties_total "$c")))
}
# The walk, stopped once the server counts its 100,000 misses (wrk's own duration is fixed):
# DUREE_PARCOURS, its seconds.
parcours() { # url fichier
    local debut fin manques0 n pid
    manques0=$(demandees "$1")
    debut=$(date +%s.%N)
    taskset -c "$CPU_PARCOURS" wrk -t"$FILS_PARCOURS" -c"$CONNEXIONS_PARCOURS" -d300s \
        -s "$TRAVAIL/parcours.lua" "$1" >"$2" &
    pid=$!
    while :; do
        n=$(demandees "$1")
        [ $((n - manques0)) -lt 99980 ] || break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.02
    done
    fin=$(date +%s.%N)
    kill -INT "$pid" 2>/dev/null || true
    wait "$pid" || true
    DUREE_PARCOURS=$(awk -v a="$debut" -v b="$fin" 'BEGIN {printf "%.2f", b - a}')
}

echo "Machine : $N cœurs ; serveur sur $CPU_SERVI, parcours (wrk -t$FILS_PARCOURS" \
    "-c$CONNEXIONS_PARCOURS) sur $CPU_PARCOURS, visiteurs (wrk -t$N_VISITEURS -c$VISITEURS," \
    "$PAUSE ms entre deux requêtes) sur $CPU_VISITEURS ; charge $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-18s %12s %12s %14s %14s %10s %12s %12s\n' "cache" "parcours s" "pages/s" \
    "p99 seuls µs" "p99 parcours" "rapport" "succès pop." "refus cache"
mesure_cache() { # cache_mio libelle
    local m=$1
    # How long the walk takes alone, on a server of its own in the same state.
    demarre "$m" essai
    parcours "$URL" "$TRAVAIL/seul.txt"
    T=$DUREE_PARCOURS
    kill "$PID"
    # The visitors alone, then beside the walk for most of its length.
    D=$(awk -v t="$T" 'BEGIN {d = int(t * 0.8); print d < 1 ? 1 : d}')
    [ "$(awk -v t="$T" 'BEGIN {print (t >= 1.25)}')" = 1 ] ||
        echo "  parcours de $T s : plus court que la mesure des visiteurs (1 s)" >&2
    demarre "$m" mesure
    visiteurs "$URL" "${D}s" "$TRAVAIL/visiteurs-seuls.txt"
    avant=$(compteurs "$URL")
    (
        sleep 0.2
        visiteurs "$URL" "${D}s" "$TRAVAIL/visiteurs-parcours.txt"
        compteurs "$URL" >"$TRAVAIL/apres.txt"
    ) &
    PID_VISITEURS=$!
    parcours "$URL" "$TRAVAIL/parcours.txt"
    wait "$PID_VISITEURS"
    apres=$(cat "$TRAVAIL/apres.txt")
    T2=$DUREE_PARCOURS
    [ "$(awk -v t="$T2" -v d="$D" 'BEGIN {print (t >= d + 0.2)}')" = 1 ] ||
        echo "  le parcours ($T2 s) a fini avant les visiteurs ($D s)" >&2
    vus=$(requetes "$TRAVAIL/visiteurs-parcours.txt")
    # At most 20 of the walk's own requests are hits (the popular pages among its 100,000):
    # left out, the rate is a lower bound.
    succes=$(awk -v a="$(compteur galeries_cache_succes_total "$avant")" \
        -v b="$(compteur galeries_cache_succes_total "$apres")" -v v="$vus" \
        'BEGIN {s = b - a - 20; if (s < 0) s = 0; printf "%.1f %%", 100 * s / v}')
    refus=$(($(compteur galeries_cache_refus_total "$apres") - $(compteur galeries_cache_refus_total "$avant")))
    a=$(p99 "$TRAVAIL/visiteurs-seuls.txt") b=$(p99 "$TRAVAIL/visiteurs-parcours.txt")
    printf '%-18s %12s %12d %14d %14d %10s %12s %12d\n' "$2" "$T" \
        "$(awk -v t="$T" 'BEGIN {printf "%d", 100000 / t}')" "$a" "$b" "$(rapport "$b" "$a")" \
        "$succes" "$refus"
    grep -E 'Non-2xx|Socket errors' "$TRAVAIL"/visiteurs-*.txt "$TRAVAIL/parcours.txt" >&2 || true
    echo "  visiteurs : $(requetes "$TRAVAIL/visiteurs-seuls.txt") requêtes seuls," \
        "$vus pendant le parcours ; parcours : $(requetes "$TRAVAIL/parcours.txt") requêtes" \
        "en $T2 s (${D} s de visiteurs pendant ce temps) ; $(grep -E '^galeries_(cache_entrees|cache_octets|pages_ralenties_total) ' <<<"$apres" | paste -sd ' ')" >&2
    kill "$PID"
}
for m in "${CACHES[@]}"; do mesure_cache "$m" "$m Mio"; done
# The crawler's pages past 20 a second are refused at once (429, counted as Non-2xx by wrk).
LIMITE=20 mesure_cache 8 "8 Mio, 20 pages/s"
