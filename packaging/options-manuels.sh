#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every option the program's --help lists is in each manual page given, and no page has one
# that --help lacks: an option added to one is not forgotten in the others.
#   options-manuels.sh PROGRAMME PAGE.1[.gz]...
set -euo pipefail
programme="$1"
shift
options() { sed 's/\\-/-/g' | grep -oE -- '--[a-z][a-z-]*' | sort -u || true; }
# The French help, whatever the environment's language: the options are the same in every
# language, the words around them are not.
aide=$(LANGUAGE= LC_ALL=C "$programme" --help | options)
[ -n "$aide" ] || {
    echo "$programme --help : aucune option" >&2
    exit 1
}
statut=0
for page in "$@"; do
    case "$page" in
    *.gz) dans_page=$(zcat "$page" | options) ;;
    *) dans_page=$(options <"$page") ;;
    esac
    if [ "$aide" != "$dans_page" ]; then
        echo "$page : options différentes de celles de $programme --help" \
            "(< --help, > la page) :" >&2
        diff <(echo "$aide") <(echo "$dans_page") | grep '^[<>]' >&2 || true
        statut=1
    fi
done
exit $statut
