#!/usr/bin/env bash
# Copies the built program into the program folder. Existing data files are never overwritten.
set -euo pipefail
build="$1"
prefix="$2"
mkdir -p "$prefix/data"
install -m 0755 "$build/tallyfern" "$build/tallyfern-admin-password" "$prefix/"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -d "$here/resources/data" ]; then
    cp -rn "$here/resources/data/." "$prefix/data/"
fi
