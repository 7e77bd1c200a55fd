#!/bin/bash
# Regenerates the lunar table from its source and from three other calendars and compares each, row by row, with
# the table in src/calendar/LunarTable.cpp. Needs node/npm (the npm registry) and libicu-dev.
# Usage: tools/lunar_table/cross_check.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

grep -o '"[0-9]\{20\}"' "$here/../../src/calendar/LunarTable.cpp" | tr -d '"' > "$work/program.txt"
echo "program table: $(wc -l < "$work/program.txt") rows"

(cd "$here" && npm install --no-audit --no-fund --silent)
for library in lunar-javascript tyme4ts solarlunar; do
    node "$here/npm_lunar_table.js" "$library" > "$work/$library.txt"
done
g++ -O2 -std=c++20 "$here/icu_lunar_table.cpp" $(pkg-config --cflags --libs icu-i18n icu-uc) -o "$work/icu_lunar_table"
"$work/icu_lunar_table" > "$work/icu.txt"

for source in lunar-javascript tyme4ts solarlunar icu; do
    years=$(join <(awk '{print substr($0,1,4), $0}' "$work/program.txt") \
                 <(awk '{print substr($0,1,4), $0}' "$work/$source.txt") | awk '($2 "") != ($3 "") {print $1}' | xargs)
    echo "$source: $(wc -l < "$work/$source.txt") rows compared; differing years: ${years:-none}"
done
