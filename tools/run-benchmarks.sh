#!/usr/bin/env bash
# Runs every benchmark of a build folder (default: build) headless, one after the other, and prints each
# program's ratio lines and the time the whole run took. The large tables are written on the first run and
# kept in the temporary folder for the next.
set -uo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
start=$(date +%s)
failed=0
for bench in "$build"/bench/*_bench; do
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    args=()
    [ "$(basename "$bench")" = maintenance_bench ] && args=(--benchmark_filter=NONE)
    if ! output=$("$bench" "${args[@]}" 2>&1); then
        echo "$output" | tail -5
        echo "FAILED: $bench"
        failed=1
    fi
    echo "$output" | grep -E "ratio [0-9]|target" || true
done
echo "whole run: $(( $(date +%s) - start )) s (target at most 600)"
exit $failed
