#!/usr/bin/env bash
# Requests per second of galeries-serveur on this machine, in one run:
# 1. aff=dessin, aff=cat, aff=aff_cat, aff=rech, the drawing's web page and /style.css, each
#    beside nginx serving that answer's very bytes as a static file;
# 2. aff=dessin, aff=rech and the web page for one server on SQLite, one on PostgreSQL and
#    three on the same PostgreSQL database behind nginx as load balancer (kept-alive
#    connections to them);
# 3. bench/recherche.sh when it exists.
# Each case alternates its servers over the rounds and keeps the best of each, so that a burst
# of other work on the machine weighs on no figure alone; the CPU per request is read from
# /proc. Needs wrk and nginx (apt-get install wrk nginx-light) and postgresql-15 for part 2;
# not run by CI.
# Usage: bench/serveur.sh [connections] [seconds] [rounds]   (defaults: 100 5 3)
# SANS_COMPARAISON=1, SANS_POSTGRESQL=1, SANS_RECHERCHE=1 leave out parts 1, 2, 3.
set -euo pipefail
RACINE="$(cd "$(dirname "$0")/.." && pwd)"
CONNEXIONS="${1:-100}"
DUREE="${2:-5}"
TOURS="${3:-3}"
COMMENTAIRES="${COMMENTAIRES:-5}"
# shellcheck source=bench/commun_serveur.sh
source "$RACINE/bench/commun_serveur.sh"
verifie_outils wrk nginx curl
if [ -z "${SANS_POSTGRESQL:-}" ] && [ -z "${LUMENAR_BENCH_POSTGRESQL:-}" ] &&
    [ ! -x "${LUMENAR_PG_BIN:-/usr/lib/postgresql/15/bin}/initdb" ]; then
    echo "postgresql-15 manque : apt-get install postgresql-15, ou SANS_POSTGRESQL=1" >&2
    exit 1
fi

cp -R "$RACINE/server/galerie-exemple" "$TRAVAIL/galerie"
# The browser's form of the requests: values percent-encoded, common parameters last.
COMMUN="&tm=45296&protocole=1.2&client=Lumenar%20ASCII"
declare -A CHEMINS=(
    [dessin]="/zaq/galeries/?aff=dessin&filename=Animaux%2FChats%2F1.txt$COMMUN"
    [cat]="/zaq/galeries/?aff=cat$COMMUN"
    [aff_cat]="/zaq/galeries/?aff=aff_cat&cat=Animaux%2FChats$COMMUN"
    [rech]="/zaq/galeries/?aff=rech&req=chat$COMMUN"
    [page]="/dessin/Animaux/Chats/1"
    [style]="/style.css"
)
declare -A NOMS=([dessin]="aff=dessin" [cat]="aff=cat" [aff_cat]="aff=aff_cat"
    [rech]="aff=rech" [page]="page du dessin" [style]="/style.css")
read -r -a CAS <<<"${CAS_BENCH:-dessin cat aff_cat rech page style}"
read -r -a CAS_PG <<<"${CAS_POSTGRESQL:-dessin rech page}"

# Comments and a vote through the browser's protocol, so that the drawing's answer and page
# read real rows.
publie() { # url of a server
    local i r dessin="filename=Animaux/Chats/1.txt"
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

# wrk's connections all come from 127.0.0.1: the per-address cap is lifted for the bench.
lance_serveur sqlite "$TRAVAIL/galerie" "$TRAVAIL/base.sqlite" --max-par-client 100000
PID_SQLITE=$PID
URL_SQLITE="http://127.0.0.1:$PORT"
publie "$URL_SQLITE"

echo "Machine : $(nproc) cœurs ; $CONNEXIONS connexions, ${DUREE} s par mesure, $TOURS tours," \
    "wrk -t$FILS_WRK ; $(charge)"

if [ -n "${SANS_COMPARAISON:-}" ]; then
    echo "Contre nginx : non mesuré (SANS_COMPARAISON=1)"
else
    mkdir -p "$TRAVAIL/statique/www"
    for c in "${CAS[@]}"; do
        curl -fsS "$URL_SQLITE${CHEMINS[$c]}" >"$TRAVAIL/statique/www/$c"
    done
    lance_nginx statique "http://127.0.0.1:PORT_NGINX/${CAS[0]}" <<CONF
    default_type text/plain;
    server {
        listen 127.0.0.1:PORT_NGINX;
        root $TRAVAIL/statique/www;
    }
CONF
    URL_STATIQUE="http://127.0.0.1:$PORT"
    PID_STATIQUE=$PID
    echo "Page ${CHEMINS[page]} : $(wc -c <"$TRAVAIL/statique/www/page") octets," \
        "$COMMENTAIRES commentaires et un vote" >&2

    declare -A R_SERVEUR R_NGINX CPU_SERVEUR CPU_NGINX
    for c in "${CAS[@]}"; do
        chauffe "$URL_SQLITE${CHEMINS[$c]}" "$URL_STATIQUE/$c"
        for t in $(seq "$TOURS"); do
            echo "galeries-serveur ${NOMS[$c]}, tour $t :" >&2
            tour R_SERVEUR CPU_SERVEUR "$c" "$URL_SQLITE${CHEMINS[$c]}" "$PID_SQLITE"
            echo "nginx, la même réponse en fichier statique, tour $t :" >&2
            tour R_NGINX CPU_NGINX "$c" "$URL_STATIQUE/$c" "+$PID_STATIQUE"
        done
    done
    kill "$PID_STATIQUE"

    printf '\n1. galeries-serveur (SQLite) contre nginx, fichiers statiques ; %s\n' "$(charge)"
    printf '%-16s %14s %12s %8s %22s\n' "" "serveur req/s" "nginx req/s" "/ nginx" \
        "µs CPU/req (nginx)"
    for c in "${CAS[@]}"; do
        printf '%-16s %14d %12d %8s %22s\n' "${NOMS[$c]}" "${R_SERVEUR[$c]}" "${R_NGINX[$c]}" \
            "$(rapport "${R_SERVEUR[$c]}" "${R_NGINX[$c]}")" "${CPU_SERVEUR[$c]} (${CPU_NGINX[$c]})"
    done
fi

if [ -n "${SANS_POSTGRESQL:-}" ]; then
    echo "SQLite, PostgreSQL et répartiteur : non mesuré (SANS_POSTGRESQL=1)"
else
    postgresql_demarre
    POSTGRESQL=()
    [ -n "$PID_POSTGRESQL" ] && POSTGRESQL=("+$PID_POSTGRESQL")
    lance_serveur pg "$TRAVAIL/galerie" "$URI" --max-par-client 100000
    PID_PG=$PID
    URL_PG="http://127.0.0.1:$PORT"
    # Behind nginx the peer is nginx, trusted to name the visitor.
    PIDS_REPARTIS=()
    AMONT=""
    FILTRE=""
    for n in 1 2 3; do
        lance_serveur "pg$n" "$TRAVAIL/galerie" "$URI" --mandataire 127.0.0.1
        PIDS_REPARTIS+=("$PID")
        AMONT+="server 127.0.0.1:$PORT; "
        FILTRE+="${FILTRE:+ or }dport = :$PORT"
    done
    lance_nginx repartiteur "http://127.0.0.1:PORT_NGINX/zaq/galeries/?aff=cat" <<CONF
    upstream galeries {
        $AMONT
        keepalive 32;
    }
    server {
        listen 127.0.0.1:PORT_NGINX;
        location / {
            proxy_pass http://galeries;
            proxy_http_version 1.1;
            proxy_set_header Connection "";
            proxy_set_header X-Forwarded-For \$proxy_add_x_forwarded_for;
        }
    }
CONF
    URL_REPARTI="http://127.0.0.1:$PORT"
    PIDS_REPARTIS+=("+$PID")
    publie "$URL_REPARTI"
    # The three set-ups must serve the same answers for their figures to compare.
    for c in "${CAS_PG[@]}"; do
        a=$(curl -fsS "$URL_SQLITE${CHEMINS[$c]}" | wc -c)
        for url in "$URL_PG" "$URL_REPARTI"; do
            b=$(curl -fsS "$url${CHEMINS[$c]}" | wc -c)
            [ "$a" = "$b" ] || ANOMALIES+=("${NOMS[$c]} : $a octets sur SQLite, $b par $url")
        done
    done

    CONFIGURATIONS=(sqlite pg reparti)
    declare -A URLS=([sqlite]=$URL_SQLITE [pg]=$URL_PG [reparti]=$URL_REPARTI)
    declare -A LIBELLES=([sqlite]="1 serveur, SQLite" [pg]="1 serveur, PostgreSQL"
        [reparti]="3 serveurs, PostgreSQL, derrière nginx")
    declare -A R_sqlite R_pg R_reparti CPU_sqlite CPU_pg CPU_reparti
    for c in "${CAS_PG[@]}"; do
        chauffe "$URL_SQLITE${CHEMINS[$c]}" "$URL_PG${CHEMINS[$c]}" "$URL_REPARTI${CHEMINS[$c]}"
        for t in $(seq "$TOURS"); do
            for k in "${CONFIGURATIONS[@]}"; do
                echo "${LIBELLES[$k]}, ${NOMS[$c]}, tour $t :" >&2
                case $k in
                sqlite) processus=("$PID_SQLITE") ;;
                pg) processus=("$PID_PG" "${POSTGRESQL[@]}") ;;
                reparti) processus=("${PIDS_REPARTIS[@]}" "${POSTGRESQL[@]}") ;;
                esac
                tour "R_$k" "CPU_$k" "$c" "${URLS[$k]}${CHEMINS[$c]}" "${processus[@]}"
            done
        done
    done

    # Right after the load balancer's last round, its connections to the servers still open.
    gardees=$(ss -tnH state established "( $FILTRE )" | wc -l)
    printf '\n2. Stockages et répartition ; %s\n' "$(charge)"
    echo "requêtes/s (µs CPU par requête : serveurs, PostgreSQL et nginx compris) ;" \
        "nginx garde ses connexions aux serveurs (keepalive 32 par processus ;" \
        "$gardees ouvertes après la mesure)"
    printf '%-40s' ""
    for c in "${CAS_PG[@]}"; do printf ' %20s' "${NOMS[$c]}"; done
    echo
    for k in "${CONFIGURATIONS[@]}"; do
        declare -n r="R_$k" u="CPU_$k"
        printf '%-40s' "${LIBELLES[$k]}"
        for c in "${CAS_PG[@]}"; do printf ' %20s' "${r[$c]} (${u[$c]})"; done
        echo
        unset -n r u
    done
    [ -n "$PID_POSTGRESQL" ] ||
        echo "(PostgreSQL de LUMENAR_BENCH_POSTGRESQL : son CPU n'est pas compté)"
fi

if [ "${#ANOMALIES[@]}" -gt 0 ]; then
    printf '\nAttention :\n'
    printf '  %s\n' "${ANOMALIES[@]}"
fi

# The CPU a search costs on a large generated gallery has a bench of its own.
if [ -x "$RACINE/bench/recherche.sh" ] && [ -z "${SANS_RECHERCHE:-}" ]; then
    echo
    trap - EXIT
    nettoie
    exec "$RACINE/bench/recherche.sh"
fi
