#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the two Debian packages, lumenar-ascii and galeries-serveur, with the distribution's
# compiler flags (dpkg-buildflags: hardening, reproducible paths) in a build folder of their
# own (LUMENAR_BUILD_PAQUETS, default build-paquets). The .deb files land in that folder, with
# the index of their descriptions' translations (Translation-fr) an archive serves beside them.
set -euo pipefail
. "$(dirname "$0")/../scripts/commun.sh"
BUILD="${LUMENAR_BUILD_PAQUETS:-$RACINE/build-paquets}"
# dpkg-shlibdeps (dpkg-dev) and file find the libraries the programs need.
installe_paquets "${PAQUETS_BUILD[@]}" dpkg-dev file

export DEB_BUILD_MAINT_OPTIONS="${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}"
# Given on every configure, so a folder configured before gets them too.
construit -DCMAKE_INSTALL_PREFIX=/usr -DLUMENAR_TESTS=OFF -DLUMENAR_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
rm -f "$BUILD"/*.deb "$BUILD"/Translation-*
(cd "$BUILD" && cpack -G DEB >/dev/null)
ls "$BUILD"/*.deb

# The descriptions in other languages, as Debian's archive carries them (i18n/Translation-fr):
# each names the md5 of the English description it translates, which is how apt finds it. A
# package whose English changed since is refused until its translation follows.
for traduction in "$RACINE"/packaging/debian/Translation-*; do
    for deb in "$BUILD"/*.deb; do
        paquet=$(dpkg-deb -f "$deb" Package)
        md5=$(dpkg-deb -f "$deb" Description | md5sum | cut -d' ' -f1)
        traduit=$(awk -v p="$paquet" -v RS= -F '\n' '$1 == "Package: " p { print $2 }' \
            "$traduction")
        if [ "$traduit" != "Description-md5: $md5" ]; then
            echo "$traduction : la description de $paquet ($md5) n'y est pas traduite" >&2
            exit 1
        fi
    done
    cp "$traduction" "$BUILD/"
    ls "$BUILD/$(basename "$traduction")"
done
