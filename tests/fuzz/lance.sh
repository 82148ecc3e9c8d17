#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang in a build folder of their own and runs each for the
# given number of seconds (default 60), several at once. The committed seeds are copied to
# a scratch corpus first, so they stay small. Exits non-zero on any finding.
#   tests/fuzz/lance.sh [secondes] [cible...]
# LUMENAR_FUZZ_BUILD: the build folder (default build-fuzz at the root);
# LUMENAR_FUZZ_TRAVAIL: where corpora, logs and crash files go (default a temporary folder);
# LUMENAR_FUZZ_JOBS: targets run at once (default the number of processors).
set -euo pipefail

RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
SECONDES="${1:-60}"
shift || true
BUILD="${LUMENAR_FUZZ_BUILD:-$RACINE/build-fuzz}"
TRAVAIL="${LUMENAR_FUZZ_TRAVAIL:-$(mktemp -d /tmp/lumenar-fuzz-XXXXXX)}"
JOBS="${LUMENAR_FUZZ_JOBS:-$(nproc)}"
CXX_FUZZ="${CXX_FUZZ:-$(command -v clang++ || command -v clang++-14)}"

cmake -S "$RACINE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$CXX_FUZZ" -DLUMENAR_FUZZ=ON -DLUMENAR_TESTS=OFF \
    -DLUMENAR_BENCH=OFF >/dev/null
cmake --build "$BUILD" --parallel >/dev/null

if [ $# -gt 0 ]; then
    CIBLES=("$@")
else
    mapfile -t CIBLES < <(cd "$BUILD/fuzz" && ls fuzz_* | sed 's/^fuzz_//' | sort)
fi

# Leaks count as findings; Qt's own caches are still reachable at exit, so none are reported.
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export QT_QPA_PLATFORM=offscreen

lance() {
    local nom="$1"
    local corpus="$TRAVAIL/corpus/$nom"
    mkdir -p "$corpus" "$TRAVAIL/trouvailles"
    cp -n "$RACINE/tests/fuzz/corpus/$nom/"* "$corpus/" 2>/dev/null || true
    "$BUILD/fuzz/fuzz_$nom" "$corpus" -max_total_time="$SECONDES" -max_len=8192 -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$TRAVAIL/trouvailles/$nom-" >"$TRAVAIL/$nom.log" 2>&1
}

echo "Fuzzing de ${#CIBLES[@]} cibles, $SECONDES s chacune, $JOBS à la fois ; travail dans $TRAVAIL"
declare -A PID
en_cours=0
for nom in "${CIBLES[@]}"; do
    [ -x "$BUILD/fuzz/fuzz_$nom" ] || { echo "Cible inconnue : $nom" >&2; exit 2; }
    if [ "$en_cours" -ge "$JOBS" ]; then
        wait -n || true
        en_cours=$((en_cours - 1))
    fi
    lance "$nom" &
    PID[$nom]=$!
    en_cours=$((en_cours + 1))
done

echec=0
printf '%-18s %8s %12s %10s %8s %8s\n' cible résultat exécutions exéc/s cov ft
for nom in "${CIBLES[@]}"; do
    rc=0
    wait "${PID[$nom]}" || rc=$?
    journal="$TRAVAIL/$nom.log"
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$journal" | tail -1 || true)
    parsec=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$journal" | tail -1 || true)
    cov=$(grep -o 'cov: [0-9]*' "$journal" | tail -1 | cut -d' ' -f2 || true)
    ft=$(grep -o 'ft: [0-9]*' "$journal" | tail -1 | cut -d' ' -f2 || true)
    etat=propre
    if [ "$rc" -ne 0 ]; then
        etat=TROUVAILLE
        echec=1
    fi
    printf '%-18s %8s %12s %10s %8s %8s\n' "$nom" "$etat" "${execs:--}" "${parsec:--}" \
        "${cov:--}" "${ft:--}"
done
if [ "$echec" -ne 0 ]; then
    for nom in "${CIBLES[@]}"; do
        if grep -qE 'ERROR: |invariant rompu|deadly signal|Test unit written' "$TRAVAIL/$nom.log"; then
            echo "=== $nom ($TRAVAIL/$nom.log)"
            grep -E -A25 'ERROR: |invariant rompu|runtime error' "$TRAVAIL/$nom.log" | head -60
        fi
    done
    ls "$TRAVAIL/trouvailles" 2>/dev/null
    exit 1
fi
