#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A private pgbouncer in front of the cluster of scripts/postgresql.sh (LUMENAR_PG_DOSSIER), in
# a folder of its own (LUMENAR_PGB_DOSSIER, which the caller makes), on a Unix socket in that
# folder only. pgbouncer's own defaults hold (pool of 20 per database and user, 100 clients,
# no reset in transaction mode…) save what it needs to reach the cluster: where it is, who may
# log in (trust, as the cluster does on its private socket), the pool mode asked for.
#   pgbouncer.sh start [session|transaction]  start it (session when not said), print its URI
#   pgbouncer.sh stop                           stop it and remove the folder
# As root it runs as LUMENAR_PG_UTILISATEUR (default nobody), like the cluster.
set -euo pipefail

DOSSIER="${LUMENAR_PGB_DOSSIER:?LUMENAR_PGB_DOSSIER : dossier de pgbouncer (mktemp -d)}"
CLUSTER="${LUMENAR_PG_DOSSIER:?LUMENAR_PG_DOSSIER : dossier du cluster de postgresql.sh}"
UTILISATEUR="${LUMENAR_PG_UTILISATEUR:-nobody}"
PORT=6432

en_proprietaire() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u "$UTILISATEUR" -- "$@"
    else
        "$@"
    fi
}

demarre() {
    local mode="${1:-session}"
    case "$mode" in
    session | transaction) ;;
    *)
        echo "pgbouncer.sh : mode inconnu : $mode (session ou transaction)" >&2
        exit 2
        ;;
    esac
    command -v pgbouncer >/dev/null || {
        echo "pgbouncer.sh : pgbouncer manque (apt-get install pgbouncer)" >&2
        exit 1
    }
    mkdir -p "$DOSSIER"
    [ "$(id -u)" -eq 0 ] && chown "$UTILISATEUR" "$DOSSIER"
    chmod 0755 "$DOSSIER"
    echo '"lumenar" ""' >"$DOSSIER/utilisateurs.txt"
    cat >"$DOSSIER/pgbouncer.ini" <<CONF
[databases]
* = host=$CLUSTER

[pgbouncer]
listen_addr =
listen_port = $PORT
unix_socket_dir = $DOSSIER
auth_type = trust
auth_file = $DOSSIER/utilisateurs.txt
pool_mode = $mode
pidfile = $DOSSIER/pgbouncer.pid
logfile = $DOSSIER/pgbouncer.log
CONF
    en_proprietaire pgbouncer -d -q "$DOSSIER/pgbouncer.ini" || {
        tail -n 20 "$DOSSIER/pgbouncer.log" >&2 || true
        exit 1
    }
    for _ in $(seq 1 100); do
        [ -S "$DOSSIER/.s.PGSQL.$PORT" ] && break
        sleep 0.1
    done
    [ -S "$DOSSIER/.s.PGSQL.$PORT" ] || {
        echo "pgbouncer.sh : pgbouncer n'écoute pas" >&2
        tail -n 20 "$DOSSIER/pgbouncer.log" >&2 || true
        exit 1
    }
    echo "postgresql:///lumenar?host=$DOSSIER&port=$PORT&user=lumenar"
}

arrete() {
    if [ -f "$DOSSIER/pgbouncer.pid" ]; then
        local pid
        pid="$(cat "$DOSSIER/pgbouncer.pid")"
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    fi
    rm -rf "$DOSSIER"
}

case "${1:-}" in
start) demarre "${2:-session}" ;;
stop) arrete ;;
*)
    echo "usage : $0 start [session|transaction] | stop" >&2
    exit 2
    ;;
esac
