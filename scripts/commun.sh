#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by run.sh and test.sh: install what is missing, then configure and build.
set -euo pipefail

RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${LUMENAR_BUILD:-$RACINE/build}"

PAQUETS_BUILD=(cmake g++ ninja-build qt6-base-dev qt6-base-dev-tools libgl-dev libbenchmark-dev
    libboost-dev libsqlite3-dev libpq-dev zlib1g-dev libxcb1-dev pkg-config fonts-dejavu-core
    fonts-liberation qt6-translations-l10n qt6-l10n-tools qt6-tools-dev)
PAQUETS_TESTS=(xvfb xauth cups cups-client printer-driver-cups-pdf poppler-utils
    imagemagick xdg-utils libglib2.0-bin chromium chromium-driver postgresql-15
    nginx openssl python3-prometheus-client prometheus pgbouncer)
# CI also builds the sanitizer suite (g++) and the fuzz targets, which need clang.
PAQUETS_CI=(clang-14 libclang-rt-14-dev)
# Fonts a desktop commonly has besides ours: fontconfig then resolves "monospace" to Noto Sans
# Mono, which bears no fixed-pitch flag. The font tests run once with them too
# (scripts/tests-polices.sh), unpacked beside the build rather than installed.
PAQUETS_POLICES_BUREAU=(fonts-noto-mono fonts-noto-core fonts-freefont-ttf fonts-urw-base35)
# The server's benches (bench/serveur.sh, bench/recherche.sh): wrk for the load, nginx beside
# the server and in front of several, taskset to pin them (postgresql-15, for the shared
# storage, comes with the tests; SANS_POSTGRESQL=1 does without); prometheus-cpp-dev for
# bench_metriques, our counters beside the same series on that library.
PAQUETS_BENCH=(wrk nginx curl util-linux prometheus-cpp-dev)
# The Debian packages and their checks (packaging/teste-paquets.sh).
PAQUETS_PAQUETAGE=(dpkg-dev file lintian desktop-file-utils appstream systemd man-db
    libxml2-utils)

installe_paquets() {
    local manquants=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            manquants+=("$p")
    done
    [ ${#manquants[@]} -eq 0 ] && return 0
    local cmd=(env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends
        "${manquants[@]}")
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update -qq
        "${cmd[@]}"
        return 0
    fi
    if command -v sudo >/dev/null && sudo apt-get update -qq && sudo "${cmd[@]}"; then
        return 0
    fi
    echo "Paquets manquants : ${manquants[*]}" >&2
    echo "Installez-les avec :" >&2
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${manquants[*]}" >&2
    exit 1
}

# axe-core, for the accessibility check of the web pages (test_pagesweb_navigateur), from the
# npm registry at the version tests/axe/package-lock.json pins; npm itself from Debian when
# the machine has none.
installe_axe() {
    command -v npm >/dev/null || installe_paquets npm
    npm ci --prefix "$RACINE/tests/axe" --no-audit --no-fund >/dev/null
}

# construit [--cible NOM]... [options of CMake's configure]: configures, then builds the targets
# named (run.sh: "programmes"), or everything.
construit() {
    local cibles=()
    while [ "${1:-}" = --cible ]; do
        cibles+=(--target "$2")
        shift 2
    done
    cmake -S "$RACINE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$BUILD" --parallel "${cibles[@]}"
}

# A private PostgreSQL cluster for the server's tests (scripts/postgresql.sh), unless the
# caller gave one already (LUMENAR_TEST_POSTGRESQL). The caller stops it:
# trap 'scripts/postgresql.sh stop' EXIT, set before this is called.
demarre_postgresql() {
    [ -n "${LUMENAR_TEST_POSTGRESQL:-}" ] && return 0
    LUMENAR_TEST_POSTGRESQL="$("$RACINE/scripts/postgresql.sh" start)"
    export LUMENAR_TEST_POSTGRESQL
}
