#!/usr/bin/env bash
# Shared by run.sh and test.sh: install what is missing, then configure and build.
set -euo pipefail

RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${LUMENAR_BUILD:-$RACINE/build}"

PAQUETS_BUILD=(cmake g++ ninja-build qt6-base-dev qt6-base-dev-tools libgl-dev libbenchmark-dev
    libboost-dev libsqlite3-dev pkg-config fonts-dejavu-core fonts-liberation)
PAQUETS_TESTS=(xvfb xauth cups cups-client printer-driver-cups-pdf poppler-utils
    imagemagick xdg-utils)
# CI also builds the sanitizer suite (g++) and the fuzz targets, which need clang.
PAQUETS_CI=(clang-14 libclang-rt-14-dev)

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

construit() {
    cmake -S "$RACINE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$BUILD" --parallel
}
