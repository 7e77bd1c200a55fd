#!/usr/bin/env bash
# Draws the two animated pictures of the backup and restore windows with ImageMagick: a sheet of paper travels
# between the data folder and the archive, towards the archive for a backup and back for a restore.
# Usage: tools/make_maintenance_pictures.sh   (writes resources/maintenance/backup.gif and restore.gif)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$here/resources/maintenance"
font=/usr/share/fonts/truetype/arphic/ukai.ttc
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# frame <file> <width> <height> <title> <paper x> <paper y>
frame() {
    local file=$1 w=$2 h=$3 title=$4 px=$5 py=$6
    local fy=$((h / 2 - 10)) ax=$((w - 130))
    convert -size "${w}x${h}" gradient:'#dfe8ff-#ffffff' \
        -fill '#f4c430' -stroke '#a07800' -strokewidth 2 \
        -draw "roundrectangle 40,$((fy - 12)) 90,$((fy + 4)) 4,4" \
        -draw "roundrectangle 40,$fy 130,$((fy + 62)) 6,6" \
        -fill '#3a6fd8' -stroke '#1d3f8a' \
        -draw "roundrectangle $ax,$((fy - 6)) $((ax + 90)),$((fy + 62)) 8,8" \
        -fill '#ffffff' -stroke none -draw "rectangle $((ax + 20)),$((fy + 18)) $((ax + 70)),$((fy + 26))" \
        -fill '#1d3f8a' -font "$font" -pointsize 14 \
        -annotate +62+$((fy + 82)) 'data' -annotate +$((ax + 22))+$((fy + 82)) '.wbak' \
        -fill '#ffffff' -stroke '#555555' -strokewidth 1 \
        -draw "rectangle $px,$py $((px + 26)),$((py + 34))" \
        -stroke '#8899bb' -draw "line $((px + 5)),$((py + 9)) $((px + 21)),$((py + 9))" \
        -draw "line $((px + 5)),$((py + 16)) $((px + 21)),$((py + 16))" \
        -draw "line $((px + 5)),$((py + 23)) $((px + 17)),$((py + 23))" \
        -stroke none -fill '#1d3f8a' -pointsize 30 -gravity north -annotate +0+6 "$title" \
        "$file"
}

# animation <output> <width> <height> <title> <direction: 1 towards the archive, -1 back>
animation() {
    local output=$1 w=$2 h=$3 title=$4 direction=$5 steps=14
    local startX=95 endX=$(($2 - 115)) baseY=$(($3 / 2 + 6))
    for ((i = 0; i < steps; i++)); do
        local t=$i
        ((direction < 0)) && t=$((steps - 1 - i))
        local x=$((startX + (endX - startX) * t / (steps - 1)))
        # an arc: highest half way
        local lift=$((4 * 40 * t * (steps - 1 - t) / ((steps - 1) * (steps - 1))))
        frame "$work/$(printf '%02d' "$i").png" "$w" "$h" "$title" "$x" $((baseY - lift))
    done
    convert -delay 12 -loop 0 "$work"/*.png -layers Optimize "$output"
    rm -f "$work"/*.png
}

animation "$out/backup.gif" 480 168 "数据备份" 1
animation "$out/restore.gif" 472 152 "数据恢复" -1
