#!/usr/bin/env bash
# Installs what is missing, builds, and starts the browser.
set -euo pipefail
. "$(dirname "$0")/scripts/commun.sh"
installe_paquets "${PAQUETS_BUILD[@]}"
construit
exec "$BUILD/bin/lumenar-ascii" "$@"
