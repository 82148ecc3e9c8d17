#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole test suite built with AddressSanitizer and UBSan, in a build folder of its own
# (LUMENAR_BUILD_SANITAIRES, default build-asan). Any report fails the test that made it.
set -euo pipefail
. "$(dirname "$0")/commun.sh"
BUILD="${LUMENAR_BUILD_SANITAIRES:-$RACINE/build-asan}"
construit -DLUMENAR_SANITIZE=ON -DLUMENAR_BENCH=OFF
# Leak checking stays on: the suite runs clean without suppressions, Qt included.
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
cd "$BUILD"
ctest --output-on-failure --timeout 900 -j "$(nproc)" "$@"
