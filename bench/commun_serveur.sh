# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Set-up shared by the benches of galeries-serveur; sourced, never run. Before sourcing, set
# RACINE (the checkout). Gives:
#   TRAVAIL                  a temporary folder, removed on exit with every process started
#   verifie_outils OUTIL...  stops the bench when a tool or the server's executable is missing
#   a_l_arret COMMANDE...    runs COMMANDE on exit, before TRAVAIL is removed
#   lance_serveur NOM GALERIE BASE [OPTION...]   a server on a free port: PORT and PID set
#   port_libre               prints a free loopback port
#   lance_nginx NOM URL      an nginx of its own, prefix TRAVAIL/NOM, configuration read
#                            from standard input (the inside of its http block); waits until
#                            URL answers (PORT_NGINX in both stands for its port), then
#                            sets PORT and PID
#   nginx_epingle PREMIER FIN  one nginx worker pinned to each of those cores (FIN excluded)
#   postgresql_demarre       the database of LUMENAR_BENCH_POSTGRESQL, or a private cluster
#                            (scripts/postgresql.sh) stopped on exit: URI and PID_POSTGRESQL
#   mesure URL               wrk on URL: REQ_S set (requests per second) and COEURS_WRK (the
#                            cores wrk kept busy), its summary on standard error, a line in
#                            ANOMALIES for errors or non-2xx answers
#   chauffe URL...           a second of wrk on each URL, not measured
#   cpu PROCESSUS...         CPU seconds used so far; +PID counts PID and its children
#   tour NOM NOM_CPU CAS URL PROCESSUS...   one round: keeps the best requests per second
#                            in the table NOM and its µs of CPU per request in NOM_CPU
#   galerie_generee          a gallery of 100,000 drawings generated in the build folder
#                            (once; reused by later runs): GALERIE_GENEREE
#   serveur_connait OPTION   true when this build's server takes OPTION
# Settings: LUMENAR_BUILD (build folder), CONNEXIONS, DUREE (seconds), FILS_WRK; PREFIXE, an
# array put before the server's and nginx's command (taskset -c …), and CPU_WRK, the cores
# wrk runs on, for the pinned measures; for lance_nginx, PROCESSUS_NGINX (its workers),
# AFFINITE_NGINX (worker_cpu_affinity), EVENEMENTS_NGINX (more of its events block),
# CONNEXIONS_NGINX (worker_connections, 4096 by default) and JOURNAL_NGINX (its access_log: a
# file, or off).

# The package lists (PAQUETS_BENCH) and installe_paquets.
# shellcheck source=scripts/commun.sh
source "$RACINE/scripts/commun.sh"
BUILD="${LUMENAR_BUILD:-$RACINE/build}"
SERVEUR="$BUILD/bin/galeries-serveur"
CONNEXIONS="${CONNEXIONS:-100}"
DUREE="${DUREE:-5}"
FILS_WRK="${FILS_WRK:-4}"
ANOMALIES=()
PREFIXE=()
CPU_WRK="${CPU_WRK:-}"

verifie_outils() {
    local outil
    for outil in "$@"; do
        command -v "$outil" >/dev/null || [ -x "/usr/sbin/$outil" ] || {
            echo "$outil manque : apt-get install $outil" >&2
            exit 1
        }
    done
    [ -x "$SERVEUR" ] || {
        echo "$SERVEUR manque : construisez d'abord (cmake --build build)" >&2
        exit 1
    }
}
NGINX="$(command -v nginx || echo /usr/sbin/nginx)"

TRAVAIL="$(mktemp -d)"
# nginx workers and PostgreSQL run as other users and must reach their files.
chmod 755 "$TRAVAIL"
mkdir -p "$TRAVAIL/journaux"
PIDS=()
A_L_ARRET=()
a_l_arret() { A_L_ARRET+=("$*"); }
nettoie() {
    local p
    for p in "${PIDS[@]}"; do
        kill "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    for p in "${A_L_ARRET[@]}"; do eval "$p" || true; done
    rm -rf "$TRAVAIL"
}
trap nettoie EXIT

lance_serveur() { # nom galerie base [option...]
    local nom=$1 galerie=$2 base=$3 ligne journal="$TRAVAIL/journaux/$1.log"
    shift 3
    # Appended to, so that vide_journaux can empty it under the running server.
    # The benches post their comments and ask their pages from one address: no limit on
    # them (an option given again after these wins).
    if [ -z "${LIMITE_PAGES_VUE:-}" ]; then
        SANS_LIMITE_PAGES=()
        serveur_connait --pages-par-seconde && SANS_LIMITE_PAGES=(--pages-par-seconde 0)
        LIMITE_PAGES_VUE=1
    fi
    "${PREFIXE[@]}" "$SERVEUR" --galerie "$galerie" --base "$base" --ecoute 127.0.0.1:0 \
        --commentaires-par-minute 0 --commentaires-par-jour 0 "${SANS_LIMITE_PAGES[@]}" "$@" \
        ${FILS_SERVEUR:+--fils "$FILS_SERVEUR"} ${FILS_RESEAU:+--fils-reseau "$FILS_RESEAU"} \
        2>>"$journal" </dev/null &
    PID=$!
    PIDS+=("$PID")
    # ATTENTE_SERVEUR: tenths of a second to wait for it (indexing a large gallery takes long).
    for _ in $(seq "${ATTENTE_SERVEUR:-100}"); do
        ligne=$(head -n 1 "$journal")
        case "$ligne" in "Écoute sur 127.0.0.1:"*) PORT="${ligne##*:}" && return 0 ;; esac
        kill -0 "$PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "le serveur $nom n'a pas démarré :" >&2
    cat "$journal" >&2
    exit 1
}

port_libre() {
    local bas essai p
    # Below the range handed out to outgoing connections: ss -l does not show those ports.
    read -r bas _ </proc/sys/net/ipv4/ip_local_port_range
    [ "$bas" -gt 11000 ] || bas=61000
    for essai in $(seq 50); do
        p=$((10000 + (RANDOM * 7 + essai) % (bas - 10000)))
        ss -tanH "sport = :$p" | grep -q . || {
            echo "$p"
            return 0
        }
    done
    echo "aucun port libre" >&2
    exit 1
}

lance_nginx() { # nom url (configuration of the http block on standard input)
    local dossier="$TRAVAIL/$1" conf url essai
    conf=$(cat)
    mkdir -p "$dossier/logs"
    # Another program may take the port between the choice and the bind: then another one.
    for essai in 1 2 3; do
        PORT=$(port_libre)
        url=${2//PORT_NGINX/$PORT}
        cat >"$dossier/nginx.conf" <<CONF
worker_processes ${PROCESSUS_NGINX:-auto};
${AFFINITE_NGINX:+worker_cpu_affinity $AFFINITE_NGINX;}
pid $dossier/nginx.pid;
error_log $dossier/logs/error.log;
events { worker_connections ${CONNEXIONS_NGINX:-4096}; ${EVENEMENTS_NGINX:-} }
http {
    access_log ${JOURNAL_NGINX:-$TRAVAIL/journaux/$1-acces.log};
${conf//PORT_NGINX/$PORT}
}
CONF
        "${PREFIXE[@]}" "$NGINX" -p "$dossier" -c "$dossier/nginx.conf" -g "daemon off;" \
            2>>"$dossier/logs/error.log" &
        PID=$!
        PIDS+=("$PID")
        for _ in $(seq 50); do
            curl -fsS -o /dev/null "$url" 2>/dev/null && return 0
            kill -0 "$PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$PID" 2>/dev/null || true
        wait "$PID" 2>/dev/null || true
    done
    echo "nginx $1 ne répond pas :" >&2
    cat "$dossier/logs/error.log" >&2
    exit 1
}

# One nginx worker pinned to each core from PREMIER up to FIN (excluded): PROCESSUS_NGINX and
# AFFINITE_NGINX for lance_nginx.
nginx_epingle() { # premier fin
    local k
    PROCESSUS_NGINX=$(($2 - $1))
    AFFINITE_NGINX=""
    for ((k = $1; k < $2; k++)); do
        AFFINITE_NGINX+=" 1$(printf '%*s' "$k" '' | tr ' ' 0)"
    done
}

postgresql_demarre() {
    PID_POSTGRESQL=""
    URI="${LUMENAR_BENCH_POSTGRESQL:-}"
    [ -n "$URI" ] && return 0
    export LUMENAR_PG_DOSSIER="$TRAVAIL/postgresql"
    a_l_arret '"$RACINE/scripts/postgresql.sh" stop'
    URI="$("$RACINE/scripts/postgresql.sh" start)"
    PID_POSTGRESQL=$(head -n 1 "$LUMENAR_PG_DOSSIER/donnees/postmaster.pid")
}

# The access logs would fill the disk over a long run: emptied after each measure.
vide_journaux() {
    local f
    for f in "$TRAVAIL"/journaux/*; do : >"$f"; done
}

commande_wrk() {
    if [ -n "${CPU_WRK:-}" ]; then
        taskset -c "$CPU_WRK" wrk "$@"
    else
        wrk "$@"
    fi
}

mesure() { # url
    local TIMEFORMAT='%U %S'
    { time commande_wrk -t"$FILS_WRK" -c"$CONNEXIONS" -d"${DUREE}s" --latency "$1" \
        >"$TRAVAIL/wrk.txt"; } 2>"$TRAVAIL/wrk-cpu.txt"
    COEURS_WRK=$(awk -v d="$DUREE" '{printf "%.1f", ($1 + $2) / d}' "$TRAVAIL/wrk-cpu.txt")
    vide_journaux
    grep -E 'Requests/sec|Non-2xx|Socket errors|^ +99%' "$TRAVAIL/wrk.txt" | sed 's/^/    /' >&2
    if grep -qE 'Non-2xx|Socket errors' "$TRAVAIL/wrk.txt"; then
        ANOMALIES+=("$1 : $(grep -E 'Non-2xx|Socket errors' "$TRAVAIL/wrk.txt" | tr -s ' ' |
            paste -sd ';')")
    fi
    REQ_S=$(awk '/Requests\/sec/ {print int($2)}' "$TRAVAIL/wrk.txt")
}

# A second of load on each URL first: the servers open their database connections and
# threads as the load asks for them, which the first round would pay for.
chauffe() { # url...
    local url
    for url in "$@"; do
        commande_wrk -t"$FILS_WRK" -c"$CONNEXIONS" -d1s "$url" >/dev/null
    done
    vide_journaux
}

cpu() { # processus...
    local p liste=()
    for p in "$@"; do
        case "$p" in
        +*) liste+=("${p#+}" $(pgrep -P "${p#+}")) ;;
        *) liste+=("$p") ;;
        esac
    done
    # utime and stime, counted after the command name, which may hold spaces.
    for p in "${liste[@]}"; do cat "/proc/$p/stat" 2>/dev/null || true; done |
        awk -v t="$(getconf CLK_TCK)" '{sub(/^.*\) /, ""); s += $12 + $13}
            END {printf "%.2f\n", s / t}'
}

tour() { # nom nom_cpu cas url processus...
    local -n meilleur=$1 cpuReq=$2
    local cas=$3 url=$4 avant apres
    shift 4
    avant=$(cpu "$@")
    mesure "$url"
    apres=$(cpu "$@")
    if [ "$REQ_S" -gt "${meilleur[$cas]:-0}" ]; then
        meilleur[$cas]=$REQ_S
        cpuReq[$cas]=$(awk -v a="$avant" -v b="$apres" -v r="$REQ_S" -v d="$DUREE" \
            'BEGIN {printf "%.1f", (b - a) * 1e6 / (r * d)}')
    fi
}

# Prints "a / b" with two decimals.
rapport() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

# The whole help read first: grep -q leaving early would make the server fail on a broken
# pipe, and pipefail the test.
serveur_connait() { grep -q -- "$1" <<<"$("$SERVEUR" --help)"; }

# 100 categories of 10 series of 100 drawings of ASCII art: the characters such drawings are
# made of (so "o", "x", "v" are words of nearly every drawing), a few made-up words, and
# "chat" in every 97th drawing. Made once in the build folder (about 15 s), never committed;
# a run cut short leaves no marker and the next one starts again.
galerie_generee() {
    GALERIE_GENEREE="${GALERIE_GENEREE:-$BUILD/bench/galerie-100000}"
    [ -f "$GALERIE_GENEREE.complete" ] && return 0
    echo "Galerie de 100 000 dessins dans $GALERIE_GENEREE…" >&2
    rm -rf "$GALERIE_GENEREE"
    mkdir -p "$GALERIE_GENEREE"
    awk -v G="$GALERIE_GENEREE" 'BEGIN {
        srand(42)
        nsyl = split("ba cha che chi cho da eau fi la lo ma mi ne ou pa ri sa ta to vi", syl, " ")
        trait = "/\\_|-=+*.o0O()[]<>^v\047`~#@x"
        for (c = 1; c <= 100; c++)
            for (s = 1; s <= 10; s++) {
                dossier = sprintf("%s/Categorie %03d/Serie %02d", G, c, s)
                system("mkdir -p \"" dossier "\"")
                for (d = 1; d <= 100; d++) {
                    f = dossier "/" d ".txt"
                    for (l = 0; l < 5 + int(rand() * 8); l++) {
                        ligne = ""
                        for (k = 0; k < 20 + int(rand() * 30); k++)
                            ligne = ligne substr(trait, 1 + int(rand() * length(trait)), 1)
                        if (rand() < 0.5) {
                            ligne = ligne "  "
                            for (k = 0; k < 1 + int(rand() * 3); k++)
                                ligne = ligne syl[1 + int(rand() * nsyl)]
                        }
                        print ligne > f
                    }
                    if ((c * 1000 + s * 100 + d) % 97 == 0)
                        print "un chat" > f
                    close(f)
                }
            }
    }'
    : >"$GALERIE_GENEREE.complete"
}

# N small drawings (N a multiple of 1,000: categories of 10 series of 100), about 150 bytes
# each: three to five lines of the characters drawings are made of, some with a made-up word,
# "chat" in every 97th. Made once in the build folder (1,000,000: about a minute, 4 GB of
# blocks; GALERIES_ECHELLE another folder), never committed: GALERIE_ECHELLE.
galerie_echelle() { # nombre
    GALERIE_ECHELLE="${GALERIES_ECHELLE:-$BUILD/bench}/galerie-echelle-$1"
    [ -f "$GALERIE_ECHELLE.complete" ] && return 0
    echo "Galerie de $1 dessins dans $GALERIE_ECHELLE…" >&2
    rm -rf "$GALERIE_ECHELLE"
    mkdir -p "$GALERIE_ECHELLE"
    awk -v G="$GALERIE_ECHELLE" -v N="$1" 'BEGIN {
        srand(39)
        nsyl = split("ba cha che chi cho da eau fi la lo ma mi ne ou pa ri sa ta to vi", syl, " ")
        trait = "/\\_|-=+*.o0O()[]<>^v\047`~#@x"
        # Pieces of lines made once: the drawings are put together from them.
        for (i = 1; i <= 4096; i++) {
            morceau[i] = ""
            for (k = 0; k < 8; k++)
                morceau[i] = morceau[i] substr(trait, 1 + int(rand() * length(trait)), 1)
        }
        for (c = 1; c <= N / 1000; c++)
            for (s = 1; s <= 10; s++) {
                dossier = sprintf("%s/Categorie %04d/Serie %02d", G, c, s)
                system("mkdir -p \"" dossier "\"")
                for (d = 1; d <= 100; d++) {
                    f = dossier "/" d ".txt"
                    for (l = 0; l < 3 + int(rand() * 3); l++) {
                        ligne = ""
                        for (k = 0; k < 3 + int(rand() * 4); k++)
                            ligne = ligne morceau[1 + int(rand() * 4096)]
                        if (rand() < 0.4)
                            ligne = ligne "  " syl[1 + int(rand() * nsyl)] syl[1 + int(rand() * nsyl)]
                        print ligne > f
                    }
                    if ((c * 1000 + s * 100 + d) % 97 == 0)
                        print "un chat" > f
                    close(f)
                }
            }
    }'
    : >"$GALERIE_ECHELLE.complete"
}
