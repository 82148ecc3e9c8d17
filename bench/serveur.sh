#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Requests per second of galeries-serveur on this machine, in one run:
# 0. the threads the server starts with the whole machine and under taskset -c 0,1;
# 1. aff=dessin, aff=cat, aff=aff_cat, the drawing's web page (from the answer cache and with
#    the cache off), /style.css on the sample gallery, and aff=rech on a generated gallery of
#    100,000 drawings (repeated, and with the cache off), each beside nginx serving that
#    answer's very bytes as a static file; the servers and nginx on the same cores, wrk on
#    the others, so that what is compared is what each serves on those cores;
# 2. aff=dessin, aff=rech and the web page for one server on SQLite and one on PostgreSQL,
#    each with its answer cache and without;
# 3. N = 1, 2, 3 servers on PostgreSQL behind nginx, each pinned to a core of its own,
#    PostgreSQL, nginx and wrk on cores of their own: what N machines would serve;
# 4. bench/recherche.sh (the CPU of a first search) when it exists.
# Each case alternates its servers over the rounds and keeps the best of each, so that a burst
# of other work on the machine weighs on no figure alone; the CPU per request is read from
# /proc. Needs wrk and nginx (PAQUETS_BENCH in scripts/commun.sh, installed when missing) and
# postgresql-15 for parts 2 and 3; not run by CI.
# Usage: bench/serveur.sh [connections] [seconds] [rounds]   (defaults: 100 5 3)
# COEURS_SERVIS: how many cores parts 1 and 2's servers, nginx and PostgreSQL run on (two
# fifths by default; wrk on the others).
# SANS_COMPARAISON=1, SANS_POSTGRESQL=1, SANS_ECHELLE=1, SANS_RECHERCHE=1 leave out parts 1
# to 4.
# GALERIE_SERVIE=DIR and DESSIN_SERVI=CAT/SOUS/N (names of letters, digits and spaces): the
# answers of parts 1 to 3 from that gallery, used in place (one of echelle.sh's), and that
# drawing, rather than a copy of the sample gallery and Animaux/Chats/1.
set -euo pipefail
RACINE="$(cd "$(dirname "$0")/.." && pwd)"
CONNEXIONS="${1:-100}"
DUREE="${2:-5}"
TOURS="${3:-3}"
COMMENTAIRES="${COMMENTAIRES:-5}"
# shellcheck source=bench/commun_serveur.sh
source "$RACINE/bench/commun_serveur.sh"
installe_paquets "${PAQUETS_BENCH[@]}"
verifie_outils wrk nginx curl taskset
if [ -z "${SANS_POSTGRESQL:-}" ] && [ -z "${LUMENAR_BENCH_POSTGRESQL:-}" ] &&
    [ ! -x "${LUMENAR_PG_BIN:-/usr/lib/postgresql/15/bin}/initdb" ]; then
    echo "postgresql-15 manque : apt-get install postgresql-15, ou SANS_POSTGRESQL=1" >&2
    exit 1
fi

GALERIE="${GALERIE_SERVIE:-$TRAVAIL/galerie}"
[ -n "${GALERIE_SERVIE:-}" ] || cp -R "$RACINE/server/galerie-exemple" "$GALERIE"
DESSIN="${DESSIN_SERVI:-Animaux/Chats/1}"
NOM_GALERIE=exemple
[ -z "${GALERIE_SERVIE:-}" ] || NOM_GALERIE=$(basename "$GALERIE_SERVIE")
# A large gallery's index takes a while to build at each server's start.
[ -z "${GALERIE_SERVIE:-}" ] || export ATTENTE_SERVEUR="${ATTENTE_SERVEUR:-3000}"
encode() { sed 's/ /%20/g; s|/|%2F|g' <<<"$1"; }
D_FICHIER="$(encode "$DESSIN.txt")"
D_SOUS="$(encode "${DESSIN%/*}")"
D_PAGE="/dessin/$(sed 's/ /%20/g' <<<"$DESSIN")"
[[ " ${CAS_BENCH:-rech} " == *" rech"* ]] && galerie_generee
# The browser's form of the requests: values percent-encoded, common parameters last.
COMMUN="&tm=45296&protocole=1.2&client=Lumenar%20ASCII"
declare -A CHEMINS=(
    [dessin]="/zaq/galeries/?aff=dessin&filename=$D_FICHIER$COMMUN"
    [cat]="/zaq/galeries/?aff=cat$COMMUN"
    [aff_cat]="/zaq/galeries/?aff=aff_cat&cat=$D_SOUS$COMMUN"
    [rech]="/zaq/galeries/?aff=rech&req=chat$COMMUN"
    [rech0]="/zaq/galeries/?aff=rech&req=chat$COMMUN"
    [page]="$D_PAGE"
    [page0]="$D_PAGE"
    [dessin0]="/zaq/galeries/?aff=dessin&filename=$D_FICHIER$COMMUN"
    [style]="/style.css"
)
declare -A NOMS=([dessin]="aff=dessin" [cat]="aff=cat" [aff_cat]="aff=aff_cat"
    [rech]="aff=rech, 100 000, répétée" [rech0]="aff=rech, 100 000, sans cache"
    [page]="page du dessin (cache)" [page0]="page du dessin, sans cache" [style]="/style.css"
    [dessin0]="aff=dessin, sans cache")
# Part 2 on the sample gallery, both ways the same: plain names.
declare -A NOMS_PG=([dessin]="aff=dessin" [rech]="aff=rech" [page]="page du dessin")
read -r -a CAS <<<"${CAS_BENCH:-dessin cat aff_cat page page0 style rech rech0}"
read -r -a CAS_PG <<<"${CAS_POSTGRESQL:-dessin rech page}"
read -r -a CAS_ECHELLE <<<"${CAS_ECHELLE:-dessin page dessin0 page0}"

# The servers with their answer cache off; a build without the cache has none to turn off.
SANS_CACHE=()
serveur_connait --cache-reponses && SANS_CACHE=(--cache-reponses 0)

# Comments and a vote through the browser's protocol, so that the drawing's answer and page
# read real rows.
publie() { # url of a server
    local i r dessin="filename=$D_FICHIER"
    for i in $(seq "$COMMENTAIRES"); do
        r=$(curl -fsS "$1/zaq/galeries/?aff=pcomm&$dessin&nom=Visiteur%20$i&mess=Joli%20%3Cg%3Echat%3C/g%3E%20n%B0$i")
        [ "$r" = OK ] || {
            echo "commentaire refusé par $1 : $r" >&2
            exit 1
        }
    done
    r=$(curl -fsS "$1/zaq/galeries/?aff=vote&note=4&$dessin")
    [ "$r" = OK ] || {
        echo "vote refusé par $1 : $r" >&2
        exit 1
    }
}
charge() { echo "charge de la machine (1, 5, 15 min) : $(cut -d' ' -f1-3 /proc/loadavg)"; }
fils_de() { ls "/proc/$1/task" | wc -l; }

# Parts 1 and 2: the servers, nginx and PostgreSQL share the first two fifths of the cores,
# wrk has the others, a thread on each. Sharing every core with the servers, wrk -t4 was the
# limit (its four threads busy): the figures then said what it cost wrk to be answered, and
# moved with the machine's load, rather than what each side serves.
N_SERVI=${COEURS_SERVIS:-$(($(nproc) * 2 / 5 > 0 ? $(nproc) * 2 / 5 : 1))}
CPU_SERVI="0-$((N_SERVI - 1))"
CPU_WRK="$N_SERVI-$(($(nproc) - 1))"
FILS_WRK=$(($(nproc) - N_SERVI))
echo "Machine : $(nproc) cœurs ; $CONNEXIONS connexions, ${DUREE} s par mesure, $TOURS tours ;" \
    "parties 1 et 2 : serveurs sur les cœurs $CPU_SERVI, wrk -t$FILS_WRK sur" \
    "$CPU_WRK ; $(charge)"

# 0. The threads, started on the whole machine and on two of its cores.
lance_serveur fils "$GALERIE" "$TRAVAIL/fils.sqlite"
sleep 0.5
FILS_MACHINE=$(fils_de "$PID")
kill "$PID"
PREFIXE=(taskset -c 0,1)
lance_serveur fils2 "$GALERIE" "$TRAVAIL/fils2.sqlite"
PREFIXE=()
sleep 0.5
FILS_DEUX=$(fils_de "$PID")
kill "$PID"
printf '\n0. Fils du serveur : %d sur la machine entière (%d cœurs), %d sous taskset -c 0,1\n' \
    "$FILS_MACHINE" "$(nproc)" "$FILS_DEUX"

# wrk's connections all come from 127.0.0.1: the per-address cap is lifted for the bench.
PREFIXE=(taskset -c "$CPU_SERVI")
lance_serveur sqlite "$GALERIE" "$TRAVAIL/base.sqlite" --max-par-client 100000
PID_SQLITE=$PID
URL_SQLITE="http://127.0.0.1:$PORT"
publie "$URL_SQLITE"
lance_serveur sqlite0 "$GALERIE" "$TRAVAIL/base0.sqlite" --max-par-client 100000 \
    "${SANS_CACHE[@]}"
PID_SQLITE0=$PID
URL_SQLITE0="http://127.0.0.1:$PORT"
publie "$URL_SQLITE0"
PREFIXE=()

if [ -n "${SANS_COMPARAISON:-}" ]; then
    echo "Contre nginx : non mesuré (SANS_COMPARAISON=1)"
else
    PREFIXE=(taskset -c "$CPU_SERVI")
    # The large gallery takes long to index: only for the searches.
    PID_GRANDE="" PID_GRANDE0=""
    if [[ " ${CAS[*]} " == *" rech "* ]]; then
        ATTENTE_SERVEUR=1800 lance_serveur grande "$GALERIE_GENEREE" "$TRAVAIL/grande.sqlite" \
            --max-par-client 100000
        PID_GRANDE=$PID
        URL_GRANDE="http://127.0.0.1:$PORT"
    fi
    if [[ " ${CAS[*]} " == *" rech0 "* ]]; then
        ATTENTE_SERVEUR=1800 lance_serveur grande0 "$GALERIE_GENEREE" "$TRAVAIL/grande0.sqlite" \
            --max-par-client 100000 "${SANS_CACHE[@]}"
        PID_GRANDE0=$PID
        URL_GRANDE0="http://127.0.0.1:$PORT"
    fi
    declare -A URL_CAS PID_CAS
    for c in "${CAS[@]}"; do
        case $c in
        rech) URL_CAS[$c]=$URL_GRANDE PID_CAS[$c]=$PID_GRANDE ;;
        rech0) URL_CAS[$c]=$URL_GRANDE0 PID_CAS[$c]=$PID_GRANDE0 ;;
        page0) URL_CAS[$c]=$URL_SQLITE0 PID_CAS[$c]=$PID_SQLITE0 ;;
        *) URL_CAS[$c]=$URL_SQLITE PID_CAS[$c]=$PID_SQLITE ;;
        esac
    done

    mkdir -p "$TRAVAIL/statique/www"
    for c in "${CAS[@]}"; do
        curl -fsS "${URL_CAS[$c]}${CHEMINS[$c]}" >"$TRAVAIL/statique/www/$c"
    done
    # nginx as one sets it up to serve small static files: a worker pinned to each of its
    # cores, the files' descriptors kept open (a third more requests than opening each file).
    nginx_epingle 0 "$N_SERVI"
    lance_nginx statique "http://127.0.0.1:PORT_NGINX/${CAS[0]}" <<CONF
    default_type text/plain;
    open_file_cache max=1000;
    server {
        listen 127.0.0.1:PORT_NGINX;
        root $TRAVAIL/statique/www;
    }
CONF
    URL_STATIQUE="http://127.0.0.1:$PORT"
    PID_STATIQUE=$PID
    PREFIXE=()
    unset PROCESSUS_NGINX AFFINITE_NGINX
    echo "Page ${CHEMINS[page]} : $(wc -c <"$TRAVAIL/statique/www/page") octets," \
        "$COMMENTAIRES commentaires et un vote" >&2

    declare -A R_SERVEUR R_NGINX CPU_SERVEUR CPU_NGINX WRK_SERVEUR WRK_NGINX
    for c in "${CAS[@]}"; do
        chauffe "${URL_CAS[$c]}${CHEMINS[$c]}" "$URL_STATIQUE/$c"
        for t in $(seq "$TOURS"); do
            echo "galeries-serveur ${NOMS[$c]}, tour $t :" >&2
            avant=${R_SERVEUR[$c]:-0}
            tour R_SERVEUR CPU_SERVEUR "$c" "${URL_CAS[$c]}${CHEMINS[$c]}" "${PID_CAS[$c]}"
            [ "${R_SERVEUR[$c]}" = "$avant" ] || WRK_SERVEUR[$c]=$COEURS_WRK
            echo "nginx, la même réponse en fichier statique, tour $t :" >&2
            avant=${R_NGINX[$c]:-0}
            tour R_NGINX CPU_NGINX "$c" "$URL_STATIQUE/$c" "+$PID_STATIQUE"
            [ "${R_NGINX[$c]}" = "$avant" ] || WRK_NGINX[$c]=$COEURS_WRK
        done
    done
    kill "$PID_STATIQUE" $PID_GRANDE $PID_GRANDE0

    printf '\n1. galeries-serveur (SQLite) contre nginx, fichiers statiques, sur les cœurs %s' \
        "$CPU_SERVI"
    printf ' (nginx : %d processus) ; wrk sur %s (%d fils) ; %s\n' "$N_SERVI" \
        "$CPU_WRK" "$FILS_WRK" "$(charge)"
    printf '%-30s %14s %12s %8s %22s %16s\n' "" "serveur req/s" "nginx req/s" "/ nginx" \
        "µs CPU/req (nginx)" "cœurs de wrk"
    for c in "${CAS[@]}"; do
        printf '%-30s %14d %12d %8s %22s %16s\n' "${NOMS[$c]}" "${R_SERVEUR[$c]}" \
            "${R_NGINX[$c]}" "$(rapport "${R_SERVEUR[$c]}" "${R_NGINX[$c]}")" \
            "${CPU_SERVEUR[$c]} (${CPU_NGINX[$c]})" "${WRK_SERVEUR[$c]} (${WRK_NGINX[$c]})"
    done
fi

if [ -n "${SANS_POSTGRESQL:-}" ]; then
    echo "SQLite, PostgreSQL et répartiteur : non mesuré (SANS_POSTGRESQL=1)"
    SANS_ECHELLE=1
else
    postgresql_demarre
    POSTGRESQL=()
    [ -n "$PID_POSTGRESQL" ] && POSTGRESQL=("+$PID_POSTGRESQL")
    # The database on the servers' cores: PostgreSQL's figures count its work as SQLite's
    # count SQLite's.
    if [ -n "$PID_POSTGRESQL" ]; then
        for p in "$PID_POSTGRESQL" $(pgrep -P "$PID_POSTGRESQL"); do
            taskset -a -p -c "$CPU_SERVI" "$p" >/dev/null
        done
    fi
    PREFIXE=(taskset -c "$CPU_SERVI")
    lance_serveur pg "$GALERIE" "$URI" --max-par-client 100000
    PID_PG=$PID
    URL_PG="http://127.0.0.1:$PORT"
    publie "$URL_PG"
    lance_serveur pg0 "$GALERIE" "$URI" --max-par-client 100000 "${SANS_CACHE[@]}"
    PID_PG0=$PID
    URL_PG0="http://127.0.0.1:$PORT"
    PREFIXE=()
    # The set-ups must serve the same answers for their figures to compare.
    for c in "${CAS_PG[@]}"; do
        a=$(curl -fsS "$URL_SQLITE${CHEMINS[$c]}" | wc -c)
        for url in "$URL_SQLITE0" "$URL_PG" "$URL_PG0"; do
            b=$(curl -fsS "$url${CHEMINS[$c]}" | wc -c)
            [ "$a" = "$b" ] || ANOMALIES+=("${NOMS_PG[$c]} : $a octets sur SQLite, $b par $url")
        done
    done

    CONFIGURATIONS=(sqlite sqlite0 pg pg0)
    # SANS_STOCKAGES=1: the servers of part 2 serve part 3 only.
    [ -n "${SANS_STOCKAGES:-}" ] && CAS_PG=()
    declare -A URLS=([sqlite]=$URL_SQLITE [sqlite0]=$URL_SQLITE0 [pg]=$URL_PG [pg0]=$URL_PG0)
    declare -A LIBELLES=([sqlite]="1 serveur, SQLite" [sqlite0]="1 serveur, SQLite, sans cache"
        [pg]="1 serveur, PostgreSQL" [pg0]="1 serveur, PostgreSQL, sans cache")
    declare -A R_sqlite R_sqlite0 R_pg R_pg0 CPU_sqlite CPU_sqlite0 CPU_pg CPU_pg0
    for c in "${CAS_PG[@]}"; do
        chauffe "$URL_SQLITE${CHEMINS[$c]}" "$URL_SQLITE0${CHEMINS[$c]}" \
            "$URL_PG${CHEMINS[$c]}" "$URL_PG0${CHEMINS[$c]}"
        for t in $(seq "$TOURS"); do
            for k in "${CONFIGURATIONS[@]}"; do
                echo "${LIBELLES[$k]}, ${NOMS_PG[$c]}, tour $t :" >&2
                case $k in
                sqlite) processus=("$PID_SQLITE") ;;
                sqlite0) processus=("$PID_SQLITE0") ;;
                pg) processus=("$PID_PG" "${POSTGRESQL[@]}") ;;
                pg0) processus=("$PID_PG0" "${POSTGRESQL[@]}") ;;
                esac
                tour "R_$k" "CPU_$k" "$c" "${URLS[$k]}${CHEMINS[$c]}" "${processus[@]}"
            done
        done
    done
    kill "$PID_PG" "$PID_PG0"

    if [ -n "${SANS_STOCKAGES:-}" ]; then
        echo "Stockages : non mesuré (SANS_STOCKAGES=1)"
    else
        printf '\n2. Stockages, galerie %s, sur les cœurs %s (PostgreSQL aussi) ; %s\n' \
            "$NOM_GALERIE" \
            "$CPU_SERVI" "$(charge)"
        echo "requêtes/s (µs CPU par requête : serveur et PostgreSQL compris)"
        printf '%-40s' ""
        for c in "${CAS_PG[@]}"; do printf ' %20s' "${NOMS_PG[$c]}"; done
        echo
        for k in "${CONFIGURATIONS[@]}"; do
            declare -n r="R_$k" u="CPU_$k"
            printf '%-40s' "${LIBELLES[$k]}"
            for c in "${CAS_PG[@]}"; do printf ' %20s' "${r[$c]} (${u[$c]})"; done
            echo
            unset -n r u
        done
        printf '%-40s' "PostgreSQL / SQLite (sans cache)"
        for c in "${CAS_PG[@]}"; do
            printf ' %20s' "$(rapport "${R_pg[$c]}" "${R_sqlite[$c]}") ($(rapport "${R_pg0[$c]}" "${R_sqlite0[$c]}"))"
        done
        echo
    fi
    [ -n "$PID_POSTGRESQL" ] ||
        echo "(PostgreSQL de LUMENAR_BENCH_POSTGRESQL : son CPU n'est pas compté)"
fi

# 3. What N machines would serve, on this one: each server on a core of its own, PostgreSQL
# on two, nginx and wrk the rest. The servers are what is measured: nginx, as the front of N
# machines, gets the cores left, one worker pinned to each, listens with reuseport (each
# worker takes its share of wrk's connections), keeps its connections to the servers, and
# writes no access log (a front that logs is sized apart). The cases ending in 0 are served by
# servers with their answer cache off: more work for each server per request.
COEURS=$(nproc)
if [ -n "${SANS_ECHELLE:-}" ]; then
    echo "N serveurs épinglés : non mesuré"
elif [ "$COEURS" -lt 9 ]; then
    printf '\n3. N serveurs épinglés : non mesuré, %d cœurs (il en faut 9 : 3 serveurs, 2 pour PostgreSQL, 4 pour nginx et wrk)\n' "$COEURS"
else
    S1=$((COEURS - 3)) S2=$((COEURS - 2)) S3=$((COEURS - 1))
    BASE_PG="$((COEURS - 5)),$((COEURS - 4))"
    RESTE=$((COEURS - 5))
    # Measured at about 75,000 requests/s per wrk thread and 30 µs of nginx per proxied
    # request: three tenths for wrk (3 of 10 here), the rest for nginx, so that neither is
    # the limit of three servers (the cores each side kept busy are printed).
    N_WRK=${FILS_WRK_ECHELLE:-$(((RESTE * 3 + 5) / 10 > 2 ? (RESTE * 3 + 5) / 10 : 2))}
    CPU_WRK="0-$((N_WRK - 1))"
    CPU_NGINX="$N_WRK-$((RESTE - 1))"
    FILS_WRK_AVANT=$FILS_WRK CONNEXIONS_AVANT=$CONNEXIONS
    FILS_WRK=$N_WRK
    CONNEXIONS=${CONNEXIONS_ECHELLE:-$CONNEXIONS}
    if [ -n "$PID_POSTGRESQL" ]; then
        for p in "$PID_POSTGRESQL" $(pgrep -P "$PID_POSTGRESQL"); do
            taskset -a -p -c "$BASE_PG" "$p" >/dev/null
        done
    fi
    # With the cache (cases without 0) and without.
    AMONT_cache=() AMONT_sans=()
    PIDS_ECHELLE=() PIDS_ECHELLE0=()
    AVEC_CACHE="" SANS_CACHE_ECHELLE=""
    for c in "${CAS_ECHELLE[@]}"; do
        case $c in *0) SANS_CACHE_ECHELLE=1 ;; *) AVEC_CACHE=1 ;; esac
    done
    for coeur in "$S1" "$S2" "$S3"; do
        PREFIXE=(taskset -c "$coeur")
        if [ -n "$AVEC_CACHE" ]; then
            lance_serveur "pg-coeur$coeur" "$GALERIE" "$URI" --mandataire 127.0.0.1
            PIDS_ECHELLE+=("$PID")
            AMONT_cache+=("server 127.0.0.1:$PORT;")
        fi
        if [ -n "$SANS_CACHE_ECHELLE" ]; then
            lance_serveur "pg0-coeur$coeur" "$GALERIE" "$URI" --mandataire 127.0.0.1 \
                "${SANS_CACHE[@]}"
            PIDS_ECHELLE0+=("$PID")
            AMONT_sans+=("server 127.0.0.1:$PORT;")
        fi
    done
    PREFIXE=(taskset -c "$CPU_NGINX")
    nginx_epingle "$N_WRK" "$RESTE"
    JOURNAL_NGINX=off
    EVENEMENTS_NGINX="multi_accept on;"
    declare -A URL_N PID_N
    for sorte in cache sans; do
        declare -n serveurs="AMONT_$sorte"
        [ "${#serveurs[@]}" -gt 0 ] || {
            unset -n serveurs
            continue
        }
        for n in 1 2 3; do
            amont="${serveurs[*]:0:$n}"
            lance_nginx "repartiteur-$sorte$n" "http://127.0.0.1:PORT_NGINX/zaq/galeries/?aff=cat" <<CONF
    upstream galeries {
        $amont
        keepalive 32;
        keepalive_requests 100000;
    }
    server {
        listen 127.0.0.1:PORT_NGINX reuseport;
        keepalive_requests 100000;
        location / {
            proxy_pass http://galeries;
            proxy_http_version 1.1;
            proxy_set_header Connection "";
            proxy_set_header X-Forwarded-For \$proxy_add_x_forwarded_for;
        }
    }
CONF
            URL_N[$sorte$n]="http://127.0.0.1:$PORT"
            PID_N[$sorte$n]=$PID
        done
        unset -n serveurs
    done
    PREFIXE=()
    unset PROCESSUS_NGINX AFFINITE_NGINX JOURNAL_NGINX EVENEMENTS_NGINX
    for c in "${CAS_ECHELLE[@]}"; do
        case $c in *0) sorte=sans ;; *) sorte=cache ;; esac
        a=$(curl -fsS "$URL_SQLITE${CHEMINS[$c]}" | wc -c)
        for n in 1 2 3; do
            b=$(curl -fsS "${URL_N[$sorte$n]}${CHEMINS[$c]}" | wc -c)
            [ "$a" = "$b" ] || ANOMALIES+=("${NOMS[$c]} : $a octets sur SQLite, $b par ${URL_N[$sorte$n]}")
        done
    done
    declare -A R_1 R_2 R_3 CPU_1 CPU_2 CPU_3 OCCUPES
    for c in "${CAS_ECHELLE[@]}"; do
        case $c in
        *0) sorte=sans pids=("${PIDS_ECHELLE0[@]}") ;;
        *) sorte=cache pids=("${PIDS_ECHELLE[@]}") ;;
        esac
        chauffe "${URL_N[${sorte}1]}${CHEMINS[$c]}" "${URL_N[${sorte}2]}${CHEMINS[$c]}" \
            "${URL_N[${sorte}3]}${CHEMINS[$c]}"
        for t in $(seq "$TOURS"); do
            for n in 1 2 3; do
                echo "$n serveur(s) épinglé(s), ${NOMS[$c]}, tour $t :" >&2
                declare -n meilleur="R_$n"
                avant=${meilleur[$c]:-0}
                s0=$(cpu "${pids[@]:0:$n}") n0=$(cpu "+${PID_N[$sorte$n]}")
                tour "R_$n" "CPU_$n" "$c" "${URL_N[$sorte$n]}${CHEMINS[$c]}" \
                    "${pids[@]:0:$n}" "+${PID_N[$sorte$n]}" "${POSTGRESQL[@]}"
                s1=$(cpu "${pids[@]:0:$n}") n1=$(cpu "+${PID_N[$sorte$n]}")
                # Which side is the limit: the cores the servers and nginx kept busy.
                [ "${meilleur[$c]}" = "$avant" ] ||
                    OCCUPES[$c$n]=$(awk -v a="$s0" -v b="$s1" -v c="$n0" -v d="$n1" -v t="$DUREE" \
                        'BEGIN {printf "%.1f / %.1f", (b - a) / t, (d - c) / t}')
                unset -n meilleur
            done
        done
    done
    CPU_WRK=""
    FILS_WRK=$FILS_WRK_AVANT
    printf '\n3. N serveurs sur PostgreSQL derrière nginx, un cœur chacun (cœurs %s) ;' \
        "$S1, $S2, $S3"
    printf ' PostgreSQL sur %s, nginx sur %s (%d processus), wrk sur %s (%d connexions) ; %s\n' \
        "$BASE_PG" "$CPU_NGINX" "$((RESTE - N_WRK))" "0-$((N_WRK - 1))" "$CONNEXIONS" "$(charge)"
    CONNEXIONS=$CONNEXIONS_AVANT
    echo "requêtes/s (µs CPU par requête : serveurs, nginx et PostgreSQL compris)"
    printf '%-24s' ""
    for c in "${CAS_ECHELLE[@]}"; do printf ' %26s' "${NOMS[$c]}"; done
    echo
    for n in 1 2 3; do
        declare -n r="R_$n" u="CPU_$n"
        printf '%-24s' "$n serveur(s)"
        for c in "${CAS_ECHELLE[@]}"; do printf ' %26s' "${r[$c]} (${u[$c]})"; done
        echo
        unset -n r u
    done
    printf '%-24s' "3 serveurs / 1"
    for c in "${CAS_ECHELLE[@]}"; do printf ' %26s' "$(rapport "${R_3[$c]}" "${R_1[$c]}")"; done
    echo
    echo "cœurs occupés, serveurs / nginx (sur $((RESTE - N_WRK)))"
    for n in 1 2 3; do
        printf '%-24s' "$n serveur(s)"
        for c in "${CAS_ECHELLE[@]}"; do printf ' %26s' "${OCCUPES[$c$n]}"; done
        echo
    done
fi

if [ "${#ANOMALIES[@]}" -gt 0 ]; then
    printf '\nAttention :\n'
    printf '  %s\n' "${ANOMALIES[@]}"
fi

# The CPU of a first search on the large generated gallery has a bench of its own.
if [ -x "$RACINE/bench/recherche.sh" ] && [ -z "${SANS_RECHERCHE:-}" ]; then
    echo
    trap - EXIT
    nettoie
    exec "$RACINE/bench/recherche.sh"
fi
