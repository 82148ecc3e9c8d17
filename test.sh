#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds from the sources, runs every test.
set -euo pipefail
. "$(dirname "$0")/scripts/commun.sh"
installe_paquets "${PAQUETS_BUILD[@]}" "${PAQUETS_TESTS[@]}"
construit
# The server's tests also run on PostgreSQL: a cluster of this run's own, unless one is given.
if [ -z "${LUMENAR_TEST_POSTGRESQL:-}" ]; then
    LUMENAR_PG_DOSSIER="$(mktemp -d)"
    export LUMENAR_PG_DOSSIER
    trap '"$RACINE/scripts/postgresql.sh" stop' EXIT
    demarre_postgresql
fi
cd "$BUILD"
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
