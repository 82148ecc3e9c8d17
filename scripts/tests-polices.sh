#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The font tests (CTest label "polices") with a desktop's usual fonts added to the system's
# (scripts/polices-bureau.sh), nothing installed: fontconfig then gives Noto Sans Mono for
# "monospace". Builds first; arguments go to ctest.
set -euo pipefail
. "$(dirname "$0")/commun.sh"
installe_paquets fontconfig
construit
FONTCONFIG_FILE="$("$RACINE/scripts/polices-bureau.sh" "$BUILD/polices-bureau")"
export FONTCONFIG_FILE
# The substitution the fault came from must really be in force, or the run proves nothing.
if [ "$(fc-match -f '%{family[0]}' monospace)" != "Noto Sans Mono" ]; then
    echo "fontconfig ne donne pas Noto Sans Mono pour « monospace » : $(fc-match monospace)" >&2
    exit 1
fi
cd "$BUILD"
ctest --output-on-failure --timeout 600 -j "$(nproc)" -L polices "$@"
