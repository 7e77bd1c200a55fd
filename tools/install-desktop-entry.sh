#!/usr/bin/env bash
# Puts the program into the user's applications menu (category Office): a desktop entry that starts the
# installed program folder, with the program's icon. Remove it with:
#     rm ~/.local/share/applications/tallyfern.desktop
set -euo pipefail
build="$1"
prefix="$2"
applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$applications"
QT_QPA_PLATFORM=offscreen "$build/tallyfern-icon" "$prefix/tallyfern.png"
entry="$applications/tallyfern.desktop"
cat > "$entry.tmp" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Tallyfern客户档案管理
Comment=客户档案管理
Exec="$prefix/tallyfern"
Path=$prefix
Icon=$prefix/tallyfern.png
Terminal=false
Categories=Office;
DESKTOP
mv "$entry.tmp" "$entry"
command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database -q "$applications" || true
