#!/usr/bin/env bash
# Copies the built program into the program folder. Existing data files are never overwritten.
set -euo pipefail
build="$1"
prefix="$2"
mkdir -p "$prefix/data"
install -m 0755 "$build/tallyfern" "$build/tallyfern-admin-password" "$prefix/"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
install -m 0644 "$here/resources/help/帮助.html" "$prefix/"
for piece in "$here"/resources/music/*.mid; do
    [ -e "$prefix/data/$(basename "$piece")" ] || install -m 0644 "$piece" "$prefix/data/"
done
if [ -d "$here/resources/data" ]; then
    cp -rn "$here/resources/data/." "$prefix/data/"
fi
