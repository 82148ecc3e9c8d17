#!/usr/bin/env bash
# Requests per second of galeries-serveur's web page of a drawing (HTML built per request:
# catalogue lookup, rating and comments read from SQLite) and, for scale, of nginx serving
# the very same bytes as a static file, on this machine, in the same run.
# Needs wrk and nginx (apt-get install wrk nginx-light); not run by CI.
# Usage: bench/pagesweb.sh [connections] [seconds]   (defaults: 100 10)
set -euo pipefail
RACINE="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${LUMENAR_BUILD:-$RACINE/build}"
CONNEXIONS="${1:-100}"
DUREE="${2:-10}"
FILS_WRK="${FILS_WRK:-4}"
SERVEUR="$BUILD/bin/galeries-serveur"
# A drawing with comments on its page, the way visitors find it.
PAGE="/dessin/Animaux/Chats/1"
COMMENTAIRES="${COMMENTAIRES:-5}"

for outil in wrk nginx curl; do
    command -v "$outil" >/dev/null || [ -x "/usr/sbin/$outil" ] || {
        echo "$outil manque : apt-get install wrk nginx-light curl" >&2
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

"$SERVEUR" --galerie "$RACINE/server/galerie-exemple" --base "$TRAVAIL/base.sqlite" \
    --ecoute 127.0.0.1:0 ${FILS_SERVEUR:+--fils "$FILS_SERVEUR"} 2>"$TRAVAIL/serveur.log" &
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
BASE_URL="http://127.0.0.1:$port"
# Comments and a vote through the browser's protocol, so the page reads real rows.
for i in $(seq "$COMMENTAIRES"); do
    curl -fsS -o /dev/null "$BASE_URL/zaq/galeries/?aff=pcomm&filename=Animaux/Chats/1.txt&nom=Visiteur%20$i&mess=Joli%20%3Cg%3Echat%3C/g%3E%20n%B0$i"
done
curl -fsS -o /dev/null "$BASE_URL/zaq/galeries/?aff=vote&note=4&filename=Animaux/Chats/1.txt"

# nginx on a free port, its own prefix, the page's bytes as a static file.
mkdir -p "$TRAVAIL/nginx/www" "$TRAVAIL/nginx/logs"
curl -fsS "$BASE_URL$PAGE" >"$TRAVAIL/nginx/www/dessin.html"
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
    default_type text/html;
    server {
        listen 127.0.0.1:$port_nginx;
        root $TRAVAIL/nginx/www;
    }
}
CONF
"$NGINX" -p "$TRAVAIL/nginx" -c "$TRAVAIL/nginx/nginx.conf" -g "daemon off;" &
PIDS+=($!)
for _ in $(seq 50); do
    curl -fsS -o /dev/null "http://127.0.0.1:$port_nginx/dessin.html" 2>/dev/null && break
    sleep 0.1
done

mesure() { # url -> requests per second
    wrk -t"$FILS_WRK" -c"$CONNEXIONS" -d"${DUREE}s" --latency "$1" >"$TRAVAIL/wrk.txt"
    grep -E 'Requests/sec|Non-2xx|Socket errors|^ +99%' "$TRAVAIL/wrk.txt" | sed 's/^/    /' >&2
    awk '/Requests\/sec/ {print int($2)}' "$TRAVAIL/wrk.txt"
}

taille=$(wc -c <"$TRAVAIL/nginx/www/dessin.html")
echo "Machine : $(nproc) cœurs ; $CONNEXIONS connexions, ${DUREE} s par mesure, wrk -t$FILS_WRK" >&2
echo "Page $PAGE : $taille octets, $COMMENTAIRES commentaires" >&2
echo "galeries-serveur, page du dessin :" >&2
r_page=$(mesure "$BASE_URL$PAGE")
echo "galeries-serveur, feuille de style :" >&2
r_style=$(mesure "$BASE_URL/style.css")
echo "nginx, la même page en fichier statique :" >&2
r_nginx=$(mesure "http://127.0.0.1:$port_nginx/dessin.html")

printf '\n%-40s %10s %8s\n' "" "requêtes/s" "/ nginx"
printf '%-40s %10d %8s\n' "galeries-serveur page du dessin" "$r_page" \
    "$(awk -v a="$r_page" -v b="$r_nginx" 'BEGIN {printf "%.2f", a / b}')"
printf '%-40s %10d %8s\n' "galeries-serveur /style.css" "$r_style" \
    "$(awk -v a="$r_style" -v b="$r_nginx" 'BEGIN {printf "%.2f", a / b}')"
printf '%-40s %10d %8s\n' "nginx, fichier statique" "$r_nginx" "1.00"
