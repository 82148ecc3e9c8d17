#!/usr/bin/env bash
# Requests per second of galeries-serveur (aff=dessin, aff=cat, aff=aff_cat, aff=rech, the web
# page of a drawing and the stylesheet) and, side by side, of nginx serving each answer's very
# bytes as a static file, on this machine, in the same run. Needs wrk and nginx
# (apt-get install wrk nginx-light); not run by CI.
# Usage: bench/serveur.sh [connections] [seconds] [rounds]   (defaults: 100 5 3)
# Each case alternates the two servers for the given rounds and keeps the best of each, so
# that a burst of other work on the machine weighs on neither figure alone.
set -euo pipefail
RACINE="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${LUMENAR_BUILD:-$RACINE/build}"
CONNEXIONS="${1:-100}"
DUREE="${2:-5}"
TOURS="${3:-3}"
FILS_WRK="${FILS_WRK:-4}"
COMMENTAIRES="${COMMENTAIRES:-5}"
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
# nginx workers run as another user and must read the pages.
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
# The browser's form of the requests: values percent-encoded, common parameters last.
COMMUN="&tm=45296&protocole=1.2&client=Lumenar%20ASCII"
PROTOCOLE="/zaq/galeries/?"
declare -A REQUETES=(
    [dessin]="${PROTOCOLE}aff=dessin&filename=Animaux%2FChats%2F1.txt$COMMUN"
    [cat]="${PROTOCOLE}aff=cat$COMMUN"
    [aff_cat]="${PROTOCOLE}aff=aff_cat&cat=Animaux%2FChats$COMMUN"
    [rech]="${PROTOCOLE}aff=rech&req=chat$COMMUN"
    [page]="/dessin/Animaux/Chats/1"
    [style]="/style.css"
)
declare -A NOMS=(
    [dessin]="aff=dessin" [cat]="aff=cat" [aff_cat]="aff=aff_cat" [rech]="aff=rech"
    [page]="page du dessin" [style]="/style.css"
)
read -r -a CAS <<<"${CAS_BENCH:-dessin cat aff_cat rech page style}"

# wrk's connections all come from 127.0.0.1: the per-address cap is lifted for the bench.
"$SERVEUR" --galerie "$TRAVAIL/galerie" --base "$TRAVAIL/base.sqlite" --ecoute 127.0.0.1:0 \
    --max-par-client 100000 ${FILS_SERVEUR:+--fils "$FILS_SERVEUR"} \
    ${FILS_RESEAU:+--fils-reseau "$FILS_RESEAU"} 2>"$TRAVAIL/serveur.log" &
PIDS+=($!)
PID_SERVEUR=$!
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

# Comments and a vote through the browser's protocol, so the drawing's page reads real rows.
for i in $(seq "$COMMENTAIRES"); do
    curl -fsS -o /dev/null "http://127.0.0.1:$port${PROTOCOLE}aff=pcomm&filename=Animaux/Chats/1.txt&nom=Visiteur%20$i&mess=Joli%20%3Cg%3Echat%3C/g%3E%20n%B0$i"
done
curl -fsS -o /dev/null "http://127.0.0.1:$port${PROTOCOLE}aff=vote&note=4&filename=Animaux/Chats/1.txt"

# nginx on a free port, its own prefix, each answer as a file (the drawing with its header).
mkdir -p "$TRAVAIL/nginx/www" "$TRAVAIL/nginx/logs"
for c in "${CAS[@]}"; do
    curl -fsS "http://127.0.0.1:$port${REQUETES[$c]}" >"$TRAVAIL/nginx/www/$c.txt"
done
port_nginx=""
for essai in $(seq 50); do
    # Below the ephemeral range (32768 up), where an outgoing connection could take the port
    # between this check and the bind; a port any socket holds is skipped.
    p=$((20000 + (RANDOM * 7 + essai) % 12000))
    ss -tanH "sport = :$p" | grep -q . || {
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
PID_NGINX=$!
for _ in $(seq 50); do
    curl -fsS -o /dev/null "http://127.0.0.1:$port_nginx/${CAS[0]}.txt" 2>/dev/null && break
    sleep 0.1
done

mesure() { # url -> requests per second
    wrk -t"$FILS_WRK" -c"$CONNEXIONS" -d"${DUREE}s" --latency "$1" >"$TRAVAIL/wrk.txt"
    grep -E 'Requests/sec|Non-2xx|Socket errors|^ +99%' "$TRAVAIL/wrk.txt" | sed 's/^/    /' >&2
    awk '/Requests\/sec/ {print int($2)}' "$TRAVAIL/wrk.txt"
}
cpu() { # CPU seconds (user + system) used so far by processes
    local p total=0
    for p in "$@"; do
        total=$(awk -v t="$(getconf CLK_TCK)" -v s="$total" '{print s + ($14 + $15) / t}' \
            "/proc/$p/stat")
    done
    echo "$total"
}

echo "Machine : $(nproc) cœurs ; $CONNEXIONS connexions, ${DUREE} s par mesure, $TOURS tours," \
    "wrk -t$FILS_WRK ; page du dessin : $COMMENTAIRES commentaires" >&2
PIDS_NGINX=("$PID_NGINX" $(pgrep -P "$PID_NGINX"))
declare -A R_SERVEUR R_NGINX CPU_REQ CPU_NGINX
# One round of `url` for one server: keeps it in the tables `nom` (requests per second) and
# `nom_cpu` (µs of CPU per request of the processes given) when it beats the best so far.
tour() { # nom nom_cpu cas url pid...
    local -n meilleur=$1 cpuReq=$2
    local cas=$3 url=$4 avant apres r
    shift 4
    avant=$(cpu "$@")
    r=$(mesure "$url")
    apres=$(cpu "$@")
    if [ "$r" -gt "${meilleur[$cas]:-0}" ]; then
        meilleur[$cas]=$r
        cpuReq[$cas]=$(awk -v a="$avant" -v b="$apres" -v r="$r" -v d="$DUREE" \
            'BEGIN {printf "%.1f", (b - a) * 1e6 / (r * d)}')
    fi
}
for c in "${CAS[@]}"; do
    for t in $(seq "$TOURS"); do
        echo "galeries-serveur ${NOMS[$c]}, tour $t :" >&2
        tour R_SERVEUR CPU_REQ "$c" "http://127.0.0.1:$port${REQUETES[$c]}" "$PID_SERVEUR"
        echo "nginx, la même réponse en fichier statique, tour $t :" >&2
        tour R_NGINX CPU_NGINX "$c" "http://127.0.0.1:$port_nginx/$c.txt" "${PIDS_NGINX[@]}"
    done
done

printf '\n%-16s %14s %14s %8s %20s\n' "" "serveur req/s" "nginx req/s" "/ nginx" \
    "µs CPU/req (nginx)"
for c in "${CAS[@]}"; do
    printf '%-16s %14d %14d %8s %20s\n' "${NOMS[$c]}" "${R_SERVEUR[$c]}" "${R_NGINX[$c]}" \
        "$(awk -v a="${R_SERVEUR[$c]}" -v b="${R_NGINX[$c]}" 'BEGIN {printf "%.2f", a / b}')" \
        "${CPU_REQ[$c]} (${CPU_NGINX[$c]})"
done

# The CPU a search costs on a large generated gallery has a bench of its own.
if [ -x "$RACINE/bench/recherche.sh" ]; then
    echo
    "$RACINE/bench/recherche.sh"
fi
