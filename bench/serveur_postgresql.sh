#!/usr/bin/env bash
# Requests per second of galeries-serveur on its two storages, in one run on this machine:
# one server on an SQLite file, one on PostgreSQL, and three on the same PostgreSQL database
# behind nginx as the load balancer. Two requests that read the database: aff=dessin (the
# drawing with its votes and comments) and aff=rech (full-text search).
# PostgreSQL is a private cluster of this run (scripts/postgresql.sh), or the database
# LUMENAR_BENCH_POSTGRESQL names. Needs wrk and nginx (apt-get install wrk nginx-light) and
# postgresql-15; not run by CI.
# Usage: bench/serveur_postgresql.sh [connections] [seconds]   (defaults: 100 10)
set -euo pipefail
RACINE="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${LUMENAR_BUILD:-$RACINE/build}"
CONNEXIONS="${1:-100}"
DUREE="${2:-10}"
FILS_WRK="${FILS_WRK:-4}"
FILS_SERVEUR="${FILS_SERVEUR:-16}"
SERVEUR="$BUILD/bin/galeries-serveur"

for outil in wrk nginx; do
    command -v "$outil" >/dev/null || [ -x "/usr/sbin/$outil" ] || {
        echo "$outil manque : apt-get install wrk nginx-light" >&2
        exit 1
    }
done
NGINX="$(command -v nginx || echo /usr/sbin/nginx)"
[ -x "$SERVEUR" ] || {
    echo "$SERVEUR manque : construisez d'abord (cmake --build build)" >&2
    exit 1
}

TRAVAIL="$(mktemp -d)"
chmod 755 "$TRAVAIL" # nginx workers run as another user
PIDS=()
nettoie() {
    for p in "${PIDS[@]}"; do
        kill "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    if [ -n "${LUMENAR_PG_DOSSIER:-}" ]; then "$RACINE/scripts/postgresql.sh" stop; fi
    rm -rf "$TRAVAIL"
}
trap nettoie EXIT

URI="${LUMENAR_BENCH_POSTGRESQL:-}"
if [ -z "$URI" ]; then
    LUMENAR_PG_DOSSIER="$TRAVAIL/postgresql"
    export LUMENAR_PG_DOSSIER
    URI="$("$RACINE/scripts/postgresql.sh" start)"
fi

# Starts one server on its own copy of the sample gallery; its port in PORT.
lance() { # name base
    cp -R "$RACINE/server/galerie-exemple" "$TRAVAIL/galerie-$1"
    "$SERVEUR" --galerie "$TRAVAIL/galerie-$1" --base "$2" --ecoute 127.0.0.1:0 \
        --fils "$FILS_SERVEUR" 2>"$TRAVAIL/$1.log" &
    PIDS+=($!)
    for _ in $(seq 100); do
        ligne=$(head -n 1 "$TRAVAIL/$1.log")
        case "$ligne" in "Écoute sur 127.0.0.1:"*) PORT="${ligne##*:}" && return 0 ;; esac
        sleep 0.1
    done
    cat "$TRAVAIL/$1.log" >&2
    return 1
}

port_libre() {
    for essai in $(seq 50); do
        # Below the ephemeral range (32768 up), where an outgoing connection could take the port
        # between this check and the bind; a port any socket holds is skipped.
        p=$((20000 + (RANDOM * 7 + essai) % 12000))
        ss -tanH "sport = :$p" | grep -q . || {
            echo "$p"
            return 0
        }
    done
    return 1
}

lance sqlite "$TRAVAIL/base.sqlite" && p_sqlite=$PORT
lance pg "$URI" && p_pg=$PORT
lance a "$URI" && p_a=$PORT
lance b "$URI" && p_b=$PORT
lance c "$URI" && p_c=$PORT

# nginx in front of the three. No kept-alive connections to them: the server gives each open
# connection a thread of its own, so nginx's idle ones would hold all its threads.
mkdir -p "$TRAVAIL/nginx/logs"
p_nginx=$(port_libre)
cat >"$TRAVAIL/nginx/nginx.conf" <<CONF
worker_processes auto;
pid $TRAVAIL/nginx/nginx.pid;
error_log $TRAVAIL/nginx/logs/error.log;
events { worker_connections 4096; }
http {
    access_log off;
    upstream galeries {
        server 127.0.0.1:$p_a;
        server 127.0.0.1:$p_b;
        server 127.0.0.1:$p_c;
    }
    server {
        listen 127.0.0.1:$p_nginx;
        location /zaq/galeries/ {
            proxy_pass http://galeries;
            proxy_set_header X-Forwarded-For \$proxy_add_x_forwarded_for;
        }
    }
}
CONF
"$NGINX" -p "$TRAVAIL/nginx" -c "$TRAVAIL/nginx/nginx.conf" -g "daemon off;" &
PIDS+=($!)
for _ in $(seq 50); do
    curl -fsS -o /dev/null "http://127.0.0.1:$p_nginx/zaq/galeries/?aff=cpt" 2>/dev/null && break
    sleep 0.1
done

# Some votes and comments, so that aff=dessin reads real rows.
DESSIN="filename=Animaux/Chats/1.txt"
for p in "$p_sqlite" "$p_pg"; do
    curl -fsS -o /dev/null "http://127.0.0.1:$p/zaq/galeries/?aff=vote&note=4&$DESSIN"
    curl -fsS -o /dev/null "http://127.0.0.1:$p/zaq/galeries/?aff=pcomm&$DESSIN&nom=Banc&mess=Mesure"
done
COMMUN="&tm=45296&protocole=1.2&client=Lumenar%20ASCII"

mesure() { # url -> requests per second
    wrk -t"$FILS_WRK" -c"$CONNEXIONS" -d"${DUREE}s" --latency "$1" >"$TRAVAIL/wrk.txt"
    grep -E 'Requests/sec|Non-2xx|Socket errors|^ +99%' "$TRAVAIL/wrk.txt" | sed 's/^/    /' >&2
    awk '/Requests\/sec/ {print int($2)}' "$TRAVAIL/wrk.txt"
}

echo "Machine : $(nproc) cœurs ; $CONNEXIONS connexions, ${DUREE} s par mesure, wrk -t$FILS_WRK," \
    "--fils $FILS_SERVEUR par serveur" >&2
declare -A r
for requete in "aff=dessin&$DESSIN" "aff=rech&req=chat"; do
    for cas in "sqlite:$p_sqlite" "pg:$p_pg" "nginx:$p_nginx"; do
        echo "${cas%%:*} $requete :" >&2
        r["${cas%%:*} $requete"]=$(mesure "http://127.0.0.1:${cas#*:}/zaq/galeries/?$requete$COMMUN")
    done
done

printf '\n%-48s %12s %12s\n' "" "aff=dessin" "aff=rech"
printf '%-48s %12s %12s\n' "" "requêtes/s" "requêtes/s"
for cas in "sqlite:1 serveur, SQLite" "pg:1 serveur, PostgreSQL" \
    "nginx:3 serveurs, PostgreSQL, derrière nginx"; do
    printf '%-48s %12d %12d\n' "${cas#*:}" "${r["${cas%%:*} aff=dessin&$DESSIN"]}" \
        "${r["${cas%%:*} aff=rech&req=chat"]}"
done
