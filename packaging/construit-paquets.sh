#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the two Debian packages, lumenar-ascii and galeries-serveur, with the distribution's
# compiler flags (dpkg-buildflags: hardening, reproducible paths) in a build folder of their
# own (LUMENAR_BUILD_PAQUETS, default build-paquets). The .deb files land in that folder.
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
rm -f "$BUILD"/*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
ls "$BUILD"/*.deb
