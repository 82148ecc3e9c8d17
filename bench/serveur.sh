#!/usr/bin/env bash
# Requests per second of galeries-serveur (aff=dessin, aff=cat) and, for scale, of nginx
# serving the same drawing as a static file, on this machine, in the same run.
# Needs wrk and nginx (apt-get install wrk nginx-light); not run by CI.
# Usage: bench/serveur.sh [connections] [seconds]   (defaults: 100 10)
set -euo pipefail
RACINE="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${LUMENAR_BUILD:-$RACINE/build}"
CONNEXIONS="${1:-100}"
DUREE="${2:-10}"
FILS_WRK="${FILS_WRK:-4}"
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
# nginx workers run as another user and must read the page.
chmod 755 "$TRAVAIL"
PIDS=()
nettoie() {
    for p in "${PIDS[@]}"; do
        kill "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    rm -rf "$TRAVAIL"
}
trap nettoie EXIT

cp -R "$RACINE/server/galerie-exemple" "$TRAVAIL/galerie"
DESSIN_ID="Animaux/Chats/1.txt"
# The browser's form of the same request: values percent-encoded, common parameters last.
COMMUN="&tm=45296&protocole=1.2&client=Lumenar%20ASCII"

"$SERVEUR" --galerie "$TRAVAIL/galerie" --base "$TRAVAIL/base.sqlite" --ecoute 127.0.0.1:0 \
    ${FILS_SERVEUR:+--fils "$FILS_SERVEUR"} 2>"$TRAVAIL/serveur.log" &
PIDS+=($!)
port=""
for _ in $(seq 100); do
    ligne=$(head -n 1 "$TRAVAIL/serveur.log")
    case "$ligne" in "Écoute sur 127.0.0.1:"*) port="${ligne##*:}" && break ;; esac
    sleep 0.1
done
[ -n "$port" ] || {
    cat "$TRAVAIL/serveur.log" >&2
    exit 1
}

# nginx on a free port, its own prefix, the drawing as served by aff=dessin (header included).
mkdir -p "$TRAVAIL/nginx/www" "$TRAVAIL/nginx/logs"
curl -fsS "http://127.0.0.1:$port/zaq/galeries/?aff=dessin&filename=$DESSIN_ID$COMMUN" \
    >"$TRAVAIL/nginx/www/dessin.txt"
port_nginx=""
for essai in $(seq 50); do
    p=$((20000 + (RANDOM * 7 + essai) % 40000))
    ss -ltnH "sport = :$p" | grep -q . || {
        port_nginx=$p
        break
    }
done
cat >"$TRAVAIL/nginx/nginx.conf" <<CONF
worker_processes auto;
pid $TRAVAIL/nginx/nginx.pid;
error_log $TRAVAIL/nginx/logs/error.log;
events { worker_connections 4096; }
http {
    access_log $TRAVAIL/nginx/logs/access.log;
    default_type text/plain;
    server {
        listen 127.0.0.1:$port_nginx;
        root $TRAVAIL/nginx/www;
    }
}
CONF
"$NGINX" -p "$TRAVAIL/nginx" -c "$TRAVAIL/nginx/nginx.conf" -g "daemon off;" &
PIDS+=($!)
for _ in $(seq 50); do
    curl -fsS -o /dev/null "http://127.0.0.1:$port_nginx/dessin.txt" 2>/dev/null && break
    sleep 0.1
done

mesure() { # url -> requests per second
    wrk -t"$FILS_WRK" -c"$CONNEXIONS" -d"${DUREE}s" --latency "$1" >"$TRAVAIL/wrk.txt"
    grep -E 'Requests/sec|Non-2xx|Socket errors|^ +99%' "$TRAVAIL/wrk.txt" | sed 's/^/    /' >&2
    awk '/Requests\/sec/ {print int($2)}' "$TRAVAIL/wrk.txt"
}

echo "Machine : $(nproc) cœurs ; $CONNEXIONS connexions, ${DUREE} s par mesure, wrk -t$FILS_WRK" >&2
echo "galeries-serveur aff=dessin :" >&2
r_dessin=$(mesure "http://127.0.0.1:$port/zaq/galeries/?aff=dessin&filename=$DESSIN_ID$COMMUN")
echo "galeries-serveur aff=cat :" >&2
r_cat=$(mesure "http://127.0.0.1:$port/zaq/galeries/?aff=cat$COMMUN")
echo "nginx, le même dessin en fichier statique :" >&2
r_nginx=$(mesure "http://127.0.0.1:$port_nginx/dessin.txt")

printf '\n%-40s %10s %8s\n' "" "requêtes/s" "/ nginx"
printf '%-40s %10d %8s\n' "galeries-serveur aff=dessin" "$r_dessin" \
    "$(awk -v a="$r_dessin" -v b="$r_nginx" 'BEGIN {printf "%.2f", a / b}')"
printf '%-40s %10d %8s\n' "galeries-serveur aff=cat" "$r_cat" \
    "$(awk -v a="$r_cat" -v b="$r_nginx" 'BEGIN {printf "%.2f", a / b}')"
printf '%-40s %10d %8s\n' "nginx, fichier statique" "$r_nginx" "1.00"
