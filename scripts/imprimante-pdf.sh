#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A local CUPS with a "PDF" queue (cups-pdf) for the real printing test.
#   imprimante-pdf.sh start   starts cupsd when it is not running, adds the queue, and prints the
#                             folder where each user's PDF files land (<folder>/<user>/)
#   imprimante-pdf.sh stop    stops cupsd, only when "start" started it
# Idempotent; run as root (it edits /etc/cups/cups-pdf.conf and the CUPS queues).
set -euo pipefail

DOSSIER="${LUMENAR_PDF_DIR:-/var/spool/cups-pdf/lumenar}"
CONF=/etc/cups/cups-pdf.conf
ETAT=/run/lumenar-cupsd.pid # the cupsd this script started

pret() { lpstat -r 2>/dev/null | grep -q 'is running'; }

# Sets "cle valeur" in cups-pdf.conf, replacing the active or commented-out line.
regle() {
    local cle="$1" valeur="$2"
    if grep -qE "^#?${cle}[[:space:]]" "$CONF"; then
        sed -i -E "0,/^#?${cle}[[:space:]].*/s||${cle} ${valeur//|/\\|}|" "$CONF"
    else
        printf '%s %s\n' "$cle" "$valeur" >>"$CONF"
    fi
}

demarre() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "imprimante-pdf.sh : à lancer en root." >&2
        exit 1
    fi
    mkdir -p "$DOSSIER"
    chmod 0755 "$DOSSIER"
    # One folder per user; root's jobs and unknown users land there too.
    regle Out "$DOSSIER/\${USER}"
    regle AnonDirName "$DOSSIER/anonyme"
    if ! pret; then
        /usr/sbin/cupsd
        local pid=""
        for _ in $(seq 1 50); do
            pret && break
            sleep 0.2
        done
        pret || { echo "imprimante-pdf.sh : cupsd ne répond pas." >&2; exit 1; }
        pid=$(pgrep -o -x cupsd || true)
        [ -n "$pid" ] && echo "$pid" >"$ETAT"
    fi
    if ! lpstat -p PDF >/dev/null 2>&1; then
        lpadmin -p PDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd \
            -o pdftops-renderer-default=pdftocairo -o printer-error-policy=abort-job
    fi
    cupsenable PDF
    cupsaccept PDF
    echo "$DOSSIER"
}

arrete() {
    [ -f "$ETAT" ] || return 0
    local pid
    pid=$(cat "$ETAT")
    rm -f "$ETAT"
    # Only the cupsd recorded at start, and only if that pid is still a cupsd.
    if [ -n "$pid" ] && [ "$(ps -o comm= -p "$pid" 2>/dev/null)" = cupsd ]; then
        kill "$pid"
        for _ in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || return 0
            sleep 0.1
        done
        echo "imprimante-pdf.sh : cupsd ($pid) ne s'arrête pas." >&2
        return 1
    fi
}

case "${1:-}" in
start) demarre ;;
stop) arrete ;;
*)
    echo "usage : $0 start|stop" >&2
    exit 2
    ;;
esac
