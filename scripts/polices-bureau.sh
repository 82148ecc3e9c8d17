#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Unpacks the desktop's usual font packages (PAQUETS_POLICES_BUREAU) into a folder, without
# installing them, and writes a fontconfig file that adds them to the system's fonts.
# Prints that file's path: run programs with FONTCONFIG_FILE set to it.
#   scripts/polices-bureau.sh [folder]   (default: $BUILD/polices-bureau)
set -euo pipefail
. "$(dirname "$0")/commun.sh"
DOSSIER="$(mkdir -p "${1:-$BUILD/polices-bureau}" && cd "${1:-$BUILD/polices-bureau}" && pwd)"
mkdir -p "$DOSSIER/debs" "$DOSSIER/racine" "$DOSSIER/cache"

manquants=()
for p in "${PAQUETS_POLICES_BUREAU[@]}"; do
    compgen -G "$DOSSIER/debs/${p}_*.deb" >/dev/null || manquants+=("$p")
done
if [ ${#manquants[@]} -gt 0 ]; then
    # apt-get download needs the package lists; a fresh machine may have none yet.
    (cd "$DOSSIER/debs" && apt-get download "${manquants[@]}" >/dev/null 2>&1) || {
        [ "$(id -u)" -eq 0 ] && apt-get update -qq
        (cd "$DOSSIER/debs" && apt-get download "${manquants[@]}" >/dev/null)
    }
fi
for deb in "$DOSSIER"/debs/*.deb; do
    dpkg-deb -x "$deb" "$DOSSIER/racine"
done

# The system's configuration first, then the packages' fonts and the rules they enable
# (their links in conf.d point at the installed place: read from the unpacked copy).
# The cache is ours, written before the system's ones.
{
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo '<fontconfig>'
    echo "  <cachedir>$DOSSIER/cache</cachedir>"
    echo '  <include>/etc/fonts/fonts.conf</include>'
    echo "  <dir>$DOSSIER/racine/usr/share/fonts</dir>"
    if [ -d "$DOSSIER/racine/etc/fonts/conf.d" ]; then
        for lien in "$DOSSIER"/racine/etc/fonts/conf.d/*.conf; do
            if [ -L "$lien" ]; then
                cible="$(readlink "$lien")"
                case "$cible" in
                /*) cible="$DOSSIER/racine$cible" ;;
                *) cible="$(dirname "$lien")/$cible" ;;
                esac
            else
                cible="$lien"
            fi
            echo "  <include ignore_missing=\"yes\">$cible</include>"
        done
    fi
    echo '</fontconfig>'
} >"$DOSSIER/fonts.conf"
echo "$DOSSIER/fonts.conf"
