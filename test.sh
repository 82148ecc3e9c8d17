#!/usr/bin/env bash
# Installs what is missing, builds from the sources, runs every test.
set -euo pipefail
. "$(dirname "$0")/scripts/commun.sh"
installe_paquets "${PAQUETS_BUILD[@]}" "${PAQUETS_TESTS[@]}"
construit
cd "$BUILD"
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
