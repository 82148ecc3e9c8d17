#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CPU used by the idle browser after Connexion (a drawing opened through a zaq: link), against
# an idle Qt main window, in the same run: the run time of every thread over a window of
# SECONDES, read from /proc/PID/task/*/schedstat (nanoseconds), median of REPETITIONS.
# Both run in the French locale of the users, where the status bar's clock changes once a
# minute (in the C locale it shows seconds, and repaints every second).
# Usage: bench/inactivite.sh [SECONDES] [REPETITIONS]   (defaults 10 3; offscreen)
set -euo pipefail
RACINE="$(cd "$(dirname "$0")/.." && pwd)"
SECONDES="${1:-10}"
REPETITIONS="${2:-3}"
. "$RACINE/bench/commun_serveur.sh"
verifie_outils
BIN="$BUILD/bin"
for p in lumenar-ascii bench_fenetre_vide; do
    [ -x "$BIN/$p" ] || { echo "$BIN/$p manque : construisez d'abord (cmake --build build)" >&2; exit 1; }
done

export QT_QPA_PLATFORM=offscreen
mkdir -p -m 700 "$TRAVAIL/run"
export XDG_RUNTIME_DIR="$TRAVAIL/run" XDG_CONFIG_HOME="$TRAVAIL/config" \
    XDG_DATA_HOME="$TRAVAIL/data" XDG_CACHE_HOME="$TRAVAIL/cache"

cp -R "$RACINE/server/galerie-exemple" "$TRAVAIL/galerie"
lance_serveur galerie "$TRAVAIL/galerie" "$TRAVAIL/g.sqlite"
JOURNAL_SERVEUR="$TRAVAIL/journaux/galerie.log"
export LUMENAR_SERVEUR="127.0.0.1:$PORT"

# Nanoseconds run by every thread of PID so far.
temps_cpu() {
    local total=0 t
    for f in /proc/"$1"/task/*/schedstat; do
        read -r t _ <"$f" || continue
        total=$((total + t))
    done
    echo "$total"
}
# Per cent of one core used by PID over SECONDES, after 3 s to settle.
mesure() {
    sleep 3
    local a b
    a=$(temps_cpu "$1")
    sleep "$SECONDES"
    b=$(temps_cpu "$1")
    awk -v d=$((b - a)) -v s="$SECONDES" 'BEGIN { printf "%.4f", d / (s * 1e7) }'
}
mediane() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

navigateur=() vide=()
for r in $(seq "$REPETITIONS"); do
    dossier="$TRAVAIL/prog$r"
    mkdir -p "$dossier"
    cp "$BIN/lumenar-ascii" "$BIN"/doigt*.gif "$dossier/"
    env LC_ALL=fr_FR.UTF-8 "$dossier/lumenar-ascii" "zaq://Animaux/Chats/1" >/dev/null 2>&1 &
    pid=$!
    PIDS+=("$pid")
    navigateur+=("$(mesure "$pid")")
    grep -q "aff=dessin" "$JOURNAL_SERVEUR" || { echo "le navigateur n'a rien demandé" >&2; exit 1; }
    kill "$pid"
    env LC_ALL=fr_FR.UTF-8 "$BIN/bench_fenetre_vide" >/dev/null 2>&1 &
    pid=$!
    PIDS+=("$pid")
    vide+=("$(mesure "$pid")")
    kill "$pid"
done
n=$(mediane "${navigateur[@]}")
v=$(mediane "${vide[@]}")
echo "Navigateur inactif après Connexion, $SECONDES s, médiane de $REPETITIONS (% d'un cœur)"
printf '  navigateur          : %s %%\n' "$n"
printf '  fenêtre Qt vide     : %s %%\n' "$v"
awk -v n="$n" -v v="$v" 'BEGIN { printf "  écart               : %+.4f point(s) de %%\n", n - v }'
