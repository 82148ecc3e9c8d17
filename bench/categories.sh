#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# aff=cat with the answer cache off on the generated galleries of bench/echelle.sh (10,000,
# 100,000 and 1,000,000 drawings: 10, 100 and 1,000 categories of 10 sub-categories), each
# beside nginx serving the same bytes as a static file, on the same cores: the CPU of a
# request, and what it grows by from one size to the next against what the answer grows by
# (linear: the two alike). AVANT=BUILD adds another build's server (the branch it comes from)
# to each round, for a before and after in one run. Not run by CI.
# Usage: bench/categories.sh [sizes] [rounds]   (defaults "10000 100000 1000000" 3)
#   CPU_SERVEUR=0-1     the cores of the servers and nginx (wrk gets the others)
#   GALERIES_ECHELLE=DIR, LUMENAR_BUILD=DIR as for bench/echelle.sh
set -euo pipefail
RACINE="$(cd "$(dirname "$0")/.." && pwd)"
TAILLES="${1:-10000 100000 1000000}"
TOURS="${2:-3}"
CONNEXIONS="${CONNEXIONS:-8}"
DUREE="${DUREE:-4}"
# shellcheck source=bench/commun_serveur.sh
source "$RACINE/bench/commun_serveur.sh"
installe_paquets "${PAQUETS_BENCH[@]}"
verifie_outils wrk nginx curl taskset
CPU_SERVEUR="${CPU_SERVEUR:-0-1}"
DERNIER=${CPU_SERVEUR##*[-,]}
CPU_WRK="$((DERNIER + 1))-$(($(nproc) - 1))"
FILS_WRK="${FILS_WRK:-4}"
AUTRES=()
[ -n "${AVANT:-}" ] && AUTRES=(avant)
CIBLE="/zaq/galeries/?aff=cat&tm=45296&protocole=1.2&client=Lumenar%20ASCII"

echo "Serveurs et nginx sur les cœurs $CPU_SERVEUR, wrk -t$FILS_WRK -c$CONNEXIONS sur" \
    "$CPU_WRK, ${DUREE} s par mesure, $TOURS tours ; charge : $(cut -d' ' -f1-3 /proc/loadavg)"
declare -A OCTETS R_ CPU_
for n in $TAILLES; do
    galerie_echelle "$n"
    PREFIXE=(taskset -c "$CPU_SERVEUR")
    ATTENTE_SERVEUR=3000 lance_serveur "ici$n" "$GALERIE_ECHELLE" "$TRAVAIL/ici$n.sqlite" \
        --cache-reponses 0 --max-par-client 1000
    PID_ICI=$PID URL_ICI="http://127.0.0.1:$PORT$CIBLE"
    if [ -n "${AVANT:-}" ]; then
        SERVEUR_ICI=$SERVEUR
        SERVEUR="$AVANT/bin/galeries-serveur"
        ATTENTE_SERVEUR=3000 lance_serveur "avant$n" "$GALERIE_ECHELLE" \
            "$TRAVAIL/avant$n.sqlite" --cache-reponses 0 --max-par-client 1000
        SERVEUR=$SERVEUR_ICI
        PID_AVANT=$PID URL_AVANT="http://127.0.0.1:$PORT$CIBLE"
        cmp -s <(curl -fsS "$URL_ICI") <(curl -fsS "$URL_AVANT") ||
            ANOMALIES+=("$n : aff=cat diffère de celui d'$AVANT")
    fi
    mkdir -p "$TRAVAIL/www$n"
    curl -fsS "$URL_ICI" >"$TRAVAIL/www$n/cat"
    OCTETS[$n]=$(wc -c <"$TRAVAIL/www$n/cat")
    nginx_epingle "${CPU_SERVEUR%%[-,]*}" $((DERNIER + 1))
    JOURNAL_NGINX=off lance_nginx "nginx$n" "http://127.0.0.1:PORT_NGINX/cat" <<CONF
    default_type text/plain;
    open_file_cache max=1000;
    server {
        listen 127.0.0.1:PORT_NGINX;
        root $TRAVAIL/www$n;
    }
CONF
    PID_NGINX=$PID URL_NGINX="http://127.0.0.1:$PORT/cat"
    PREFIXE=()
    unset PROCESSUS_NGINX AFFINITE_NGINX
    chauffe "$URL_ICI" "$URL_NGINX" ${URL_AVANT:+"$URL_AVANT"}
    for t in $(seq "$TOURS"); do
        echo "$n dessins, tour $t :" >&2
        tour R_ CPU_ "ici$n" "$URL_ICI" "$PID_ICI"
        [ -n "${AVANT:-}" ] && tour R_ CPU_ "avant$n" "$URL_AVANT" "$PID_AVANT"
        tour R_ CPU_ "nginx$n" "$URL_NGINX" "+$PID_NGINX"
    done
    kill "$PID_ICI" "$PID_NGINX" ${PID_AVANT:+"$PID_AVANT"}
    wait "$PID_ICI" "$PID_NGINX" ${PID_AVANT:+"$PID_AVANT"} 2>/dev/null || true
done

printf '\naff=cat, cache des réponses coupé : µs de CPU par requête (requêtes/s)\n'
printf '%-12s %10s %22s' "dessins" "octets" "galeries-serveur"
[ -n "${AVANT:-}" ] && printf ' %22s' "avant"
printf ' %22s %10s\n' "nginx (plancher)" "/ nginx"
for n in $TAILLES; do
    printf '%-12s %10s %22s' "$n" "${OCTETS[$n]}" "${CPU_[ici$n]} (${R_[ici$n]})"
    [ -n "${AVANT:-}" ] && printf ' %22s' "${CPU_[avant$n]} (${R_[avant$n]})"
    printf ' %22s %10s\n' "${CPU_[nginx$n]} (${R_[nginx$n]})" \
        "$(rapport "${CPU_[ici$n]}" "${CPU_[nginx$n]}")"
done
printf '\nCroissance d’une taille à la suivante : CPU / octets (linéaire : 1)\n'
precedent=""
for n in $TAILLES; do
    if [ -n "$precedent" ]; then
        octets=$(rapport "${OCTETS[$n]}" "${OCTETS[$precedent]}")
        printf '%-20s octets ×%s, galeries-serveur ×%s (%s)' "$precedent → $n" "$octets" \
            "$(rapport "${CPU_[ici$n]}" "${CPU_[ici$precedent]}")" \
            "$(awk -v a="${CPU_[ici$n]}" -v b="${CPU_[ici$precedent]}" -v o="$octets" \
                'BEGIN {printf "%.2f", a / b / o}')"
        [ -n "${AVANT:-}" ] && printf ', avant ×%s (%s)' \
            "$(rapport "${CPU_[avant$n]}" "${CPU_[avant$precedent]}")" \
            "$(awk -v a="${CPU_[avant$n]}" -v b="${CPU_[avant$precedent]}" -v o="$octets" \
                'BEGIN {printf "%.2f", a / b / o}')"
        printf ', nginx ×%s\n' "$(rapport "${CPU_[nginx$n]}" "${CPU_[nginx$precedent]}")"
    fi
    precedent=$n
done
if [ "${#ANOMALIES[@]}" -gt 0 ]; then
    printf '\nAttention :\n'
    printf '  %s\n' "${ANOMALIES[@]}"
fi
