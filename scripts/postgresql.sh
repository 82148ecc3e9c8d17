#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A private PostgreSQL 15 cluster for the server's tests and bench, in a folder of its own
# (LUMENAR_PG_DOSSIER, which the caller makes, e.g. with mktemp -d), on a Unix socket in
# that folder only: no TCP port, nothing shared with another run on the same machine.
#   postgresql.sh start     initdb when the folder holds no cluster yet, start it, print its
#                           URI (postgresql:///lumenar?host=FOLDER&user=lumenar)
#   postgresql.sh restart   stop it (fast: sessions cut) and start it again
#   postgresql.sh pause     stop it, keeping its data ("start" starts it again)
#   postgresql.sh stop      stop it and remove the folder
#   postgresql.sh standby DOSSIER  a streaming standby of it in DOSSIER (pg_basebackup -R),
#                           started, its URI printed; the commands above then take
#                           LUMENAR_PG_DOSSIER=DOSSIER for it
#   postgresql.sh promote   make the standby of this folder a primary (pg_ctl promote)
# As root the cluster belongs to LUMENAR_PG_UTILISATEUR (default nobody): postgres refuses
# to run as root.
set -euo pipefail

BIN="${LUMENAR_PG_BIN:-/usr/lib/postgresql/15/bin}"
DOSSIER="${LUMENAR_PG_DOSSIER:?LUMENAR_PG_DOSSIER : dossier du cluster (mktemp -d)}"
DONNEES="$DOSSIER/donnees"
UTILISATEUR="${LUMENAR_PG_UTILISATEUR:-nobody}"

en_proprietaire() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u "$UTILISATEUR" -- "$@"
    else
        "$@"
    fi
}

uri() { echo "postgresql:///lumenar?host=$DOSSIER&user=lumenar"; }

demarre() {
    [ -x "$BIN/initdb" ] || {
        echo "postgresql.sh : $BIN/initdb manque (apt-get install postgresql-15)" >&2
        exit 1
    }
    mkdir -p "$DOSSIER"
    [ "$(id -u)" -eq 0 ] && chown "$UTILISATEUR" "$DOSSIER"
    chmod 0755 "$DOSSIER"
    if [ ! -f "$DONNEES/PG_VERSION" ]; then
        # UTF-8 so that lengths are counted in characters; trust on the socket of a folder
        # only the test user and root can write to.
        en_proprietaire "$BIN/initdb" -D "$DONNEES" -U lumenar --auth=trust -E UTF8 \
            --locale=C.UTF-8 >"$DOSSIER/initdb.log" 2>&1 || {
            cat "$DOSSIER/initdb.log" >&2
            exit 1
        }
        cat >>"$DONNEES/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$DOSSIER'
max_connections = 400
shared_buffers = 128MB
CONF
    fi
    lance
    # The database the URI names; the tests make their own beside it.
    if ! en_proprietaire "$BIN/psql" -h "$DOSSIER" -U lumenar -d postgres -tAc \
        "SELECT 1 FROM pg_database WHERE datname = 'lumenar'" | grep -q 1; then
        en_proprietaire "$BIN/createdb" -h "$DOSSIER" -U lumenar lumenar
    fi
    uri
}

lance() {
    en_proprietaire "$BIN/pg_ctl" -D "$DONNEES" status >/dev/null 2>&1 && return 0
    en_proprietaire "$BIN/pg_ctl" -D "$DONNEES" -l "$DOSSIER/postgresql.log" -w -t 60 \
        start >/dev/null || {
        tail -n 20 "$DOSSIER/postgresql.log" >&2
        exit 1
    }
}

arrete() {
    [ -f "$DONNEES/postmaster.pid" ] &&
        en_proprietaire "$BIN/pg_ctl" -D "$DONNEES" -m fast -w -t 60 stop >/dev/null
    return 0
}

secours() {
    local cible="${1:?postgresql.sh standby DOSSIER}"
    mkdir -p "$cible"
    [ "$(id -u)" -eq 0 ] && chown "$UTILISATEUR" "$cible"
    chmod 0755 "$cible"
    # The primary's own settings come with the copy; the socket is the standby's own.
    en_proprietaire "$BIN/pg_basebackup" -h "$DOSSIER" -U lumenar -D "$cible/donnees" -R \
        -X stream -c fast >"$cible/basebackup.log" 2>&1 || {
        cat "$cible/basebackup.log" >&2
        exit 1
    }
    cat >>"$cible/donnees/postgresql.conf" <<CONF
unix_socket_directories = '$cible'
CONF
    DOSSIER="$cible"
    DONNEES="$cible/donnees"
    lance
    uri
}

case "${1:-}" in
start) demarre ;;
standby) secours "${2:-}" ;;
promote) en_proprietaire "$BIN/pg_ctl" -D "$DONNEES" -w -t 60 promote >/dev/null ;;
restart)
    arrete
    lance
    ;;
pause) arrete ;;
stop)
    arrete
    rm -rf "$DOSSIER"
    ;;
*)
    echo "usage : $0 start|restart|pause|stop|standby DOSSIER|promote" >&2
    exit 2
    ;;
esac
