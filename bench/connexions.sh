#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Resident memory of N idle kept-alive connections, each after one request answered:
# galeries-serveur beside nginx serving the same bytes as a static file, both on the same
# cores, the client (bench_tient) on the others. Each round starts a fresh server and a
# fresh nginx, reads their resident memory (nginx: master and workers), opens the N
# connections, waits for them to settle and reads it again; the medians of the rounds, per
# connection. Not run by CI.
# Usage: bench/connexions.sh [N] [rounds]   (defaults 10000 3)
#   COEURS_SERVIS=4   how many cores the server (its network threads) and nginx (its
#                     workers) get
#   CIBLE=…           the request (default aff=dessin of the sample gallery, as the browser
#                     sends it)
set -euo pipefail
RACINE="$(cd "$(dirname "$0")/.." && pwd)"
N="${1:-10000}"
TOURS="${2:-3}"
# shellcheck source=bench/commun_serveur.sh
source "$RACINE/bench/commun_serveur.sh"
installe_paquets nginx curl
verifie_outils nginx curl taskset
TIENT="$BUILD/bin/bench_tient"
[ -x "$TIENT" ] || {
    echo "$TIENT manque : construisez d'abord (cmake --build build --target bench_tient)" >&2
    exit 1
}
if [ "$(ulimit -Hn)" != unlimited ] && [ "$(ulimit -Hn)" -lt $((N + 100)) ]; then
    echo "ulimit -Hn ($(ulimit -Hn)) : trop peu de descripteurs pour $N connexions" >&2
    exit 1
fi
ulimit -Sn "$(ulimit -Hn)"
COEURS=${COEURS_SERVIS:-4}
CPU_SERVI="0-$((COEURS - 1))"
CPU_CLIENT="$COEURS-$(($(nproc) - 1))"
CIBLE="${CIBLE:-/zaq/galeries/?aff=dessin&filename=Animaux%2FChats%2F1.txt&tm=45296&protocole=1.2&client=Lumenar%20ASCII}"
cp -R "$RACINE/server/galerie-exemple" "$TRAVAIL/galerie"

# Resident memory in KiB of the processes given, +PID for PID and its children.
rss_kio() {
    local p liste=()
    for p in "$@"; do
        case "$p" in
        +*) liste+=("${p#+}" $(pgrep -P "${p#+}")) ;;
        *) liste+=("$p") ;;
        esac
    done
    for p in "${liste[@]}"; do cat "/proc/$p/status"; done | awk '/^VmRSS/ {s += $2} END {print s}'
}

# The KiB the processes grow by while N connections are held: DELTA.
tient() { # port processus...
    local port=$1 avant apres ligne
    shift
    sleep 0.5
    avant=$(rss_kio "$@")
    coproc CLIENT { exec taskset -c "$CPU_CLIENT" "$TIENT" "$port" "$N" "$CIBLE"; }
    read -r ligne <&"${CLIENT[0]}" || {
        echo "le client n'a pas tenu ses connexions" >&2
        exit 1
    }
    # The last answers logged, the threads back to their loops.
    sleep 1
    apres=$(rss_kio "$@")
    exec {CLIENT[1]}>&-
    wait "$CLIENT_PID" 2>/dev/null || true
    DELTA=$((apres - avant))
}

mediane() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
par_connexion() { awk -v d="$1" -v n="$N" 'BEGIN {printf "%.2f", d * 1024 / n / 1024}'; }

echo "$N connexions inactives, $TOURS tours ; serveur et nginx sur les cœurs $CPU_SERVI," \
    "client sur $CPU_CLIENT ; charge : $(cut -d' ' -f1-3 /proc/loadavg)"
SERVEURS=() NGINXS=()
for t in $(seq "$TOURS"); do
    PREFIXE=(taskset -c "$CPU_SERVI")
    lance_serveur "serveur$t" "$TRAVAIL/galerie" "$TRAVAIL/base$t.sqlite" \
        --delai-inactif 3600 --max-par-client $((N + 100)) --max-connexions $((N + 100)) \
        --fils-reseau "$COEURS"
    PID_SERVEUR=$PID PORT_SERVEUR=$PORT
    mkdir -p "$TRAVAIL/www$t"
    curl -fsS "http://127.0.0.1:$PORT_SERVEUR$CIBLE" >"$TRAVAIL/www$t/dessin"
    nginx_epingle 0 "$COEURS"
    CONNEXIONS_NGINX=$((N + 100)) JOURNAL_NGINX=off \
        lance_nginx "nginx$t" "http://127.0.0.1:PORT_NGINX/dessin" <<CONF
    default_type text/plain;
    open_file_cache max=1000;
    keepalive_timeout 3600s;
    keepalive_requests 100000;
    server {
        listen 127.0.0.1:PORT_NGINX reuseport;
        root $TRAVAIL/www$t;
        location = /zaq/galeries/ { try_files /dessin =404; }
    }
CONF
    PID_NGINX=$PID PORT_NGINX=$PORT
    PREFIXE=()
    unset PROCESSUS_NGINX AFFINITE_NGINX

    tient "$PORT_SERVEUR" "$PID_SERVEUR"
    SERVEURS+=("$DELTA")
    tient "$PORT_NGINX" "+$PID_NGINX"
    NGINXS+=("$DELTA")
    printf '  tour %d : galeries-serveur +%d Kio, nginx +%d Kio\n' "$t" "${SERVEURS[-1]}" \
        "${NGINXS[-1]}"
    kill "$PID_SERVEUR" "$PID_NGINX"
    wait "$PID_SERVEUR" "$PID_NGINX" 2>/dev/null || true
done
S=$(printf '%s\n' "${SERVEURS[@]}" | mediane)
G=$(printf '%s\n' "${NGINXS[@]}" | mediane)
printf '\n%-34s %14s %18s\n' "médianes" "ajout (Mio)" "par connexion (Kio)"
printf '%-34s %14s %18s\n' "galeries-serveur" "$(awk -v d="$S" 'BEGIN {printf "%.1f", d / 1024}')" \
    "$(par_connexion "$S")"
printf '%-34s %14s %18s\n' "nginx, les mêmes octets (plancher)" \
    "$(awk -v d="$G" 'BEGIN {printf "%.1f", d / 1024}')" "$(par_connexion "$G")"
printf '%-34s %14s\n' "rapport" "$(rapport "$S" "$G")"
