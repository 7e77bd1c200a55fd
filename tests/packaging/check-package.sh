#!/usr/bin/env bash
# The checks of the Debian package that CTest runs:
#   check-package.sh build <package folder> <build folder>   makes the package anew with tools/make-deb.sh
#   check-package.sh lint <package folder>                   lintian: no error, no warning that is not overridden
#                                                             with its reason, no stale override
#   check-package.sh metadata <package folder>               the desktop entry and the software-centre listing
#   check-package.sh start <package folder> <window probe>   unpacked into a scratch root and started by a new
#                                                             user under the offscreen platform
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
id=org.tallyfern.tallyfern
check="$1"
packages="$2"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The one package in the folder.
package() {
    local found=("$packages"/tallyfern_*.deb)
    [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "not exactly one package in $packages: ${found[*]}"
    echo "${found[0]}"
}

scratch="$(mktemp -d)"
cleanup() {
    if [ -n "${program:-}" ]; then kill "$program" 2>/dev/null || true; fi
    if [ -n "${second:-}" ]; then kill "$second" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

unpack() {
    dpkg-deb -x "$(package)" "$scratch/root"
}

check_build() {
    local build="$1"
    mkdir -p "$packages"
    rm -f "$packages"/tallyfern_*.deb
    "$here/tools/make-deb.sh" "$build" "$packages"
    local version arch deb
    version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
    arch="$(dpkg --print-architecture)"
    deb="$(package)"
    [ "$(basename "$deb")" = "tallyfern_${version}_${arch}.deb" ] || fail "named $(basename "$deb")"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version)"

    # The libraries come from the binaries: the ones the program links are there, with their versions.
    local depends
    depends="$(dpkg-deb -f "$deb" Depends)"
    for library in libqt6widgets6 libqt6printsupport6 libqt6multimedia6 libsqlite3-0 libpq5 libsodium23 libzstd1 \
        libfluidsynth3 libc6; do
        grep -qE "(^|, )$library \(>= [^)]+\)" <<<"$depends" || fail "Depends lacks $library: $depends"
    done

    # The layout Debian expects, and the programs of this very build.
    unpack
    local root="$scratch/root"
    for path in usr/bin/tallyfern usr/bin/tallyfern-admin-password "usr/share/tallyfern/帮助.html" \
        usr/share/tallyfern/data/dadyk.grd usr/share/tallyfern/data/ddzldy.grd usr/share/tallyfern/data/bqdy.grd \
        usr/share/tallyfern/data/51.mid "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
        usr/share/man/man1/tallyfern.1.gz usr/share/man/man1/tallyfern-admin-password.1.gz \
        usr/share/doc/tallyfern/copyright usr/share/doc/tallyfern/changelog.gz; do
        [ -f "$root/$path" ] || fail "$path is missing"
    done
    for size in 16 22 24 32 48 64 128 256; do
        local icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
        [ "$(file -b "$icon" | grep -o '[0-9]* x [0-9]*')" = "$size x $size" ] || fail "icon $size: $(file -b "$icon")"
    done
    for program in tallyfern tallyfern-admin-password; do
        strip -o "$scratch/$program" --remove-section=.comment --remove-section=.note "$build/$program"
        cmp -s "$scratch/$program" "$root/usr/bin/$program" || fail "usr/bin/$program is not the build's"
    done
    if [ -n "$(find "$root" -not -user root -o -not -group root)" ]; then
        fail "files not owned by root in the package"
    fi
}

check_lint() {
    local deb report
    deb="$(package)"
    # Every override says why, in a comment right above it.
    unpack
    awk '/^#/ { reason = 1; next } /^[^[:space:]]/ { if (!reason) { print "no reason given for: " $0; bad = 1 } }
         { reason = 0 } END { exit bad }' "$scratch/root/usr/share/lintian/overrides/tallyfern" ||
        fail "an override without its reason"
    report="$(lintian --display-info --fail-on error,warning "$deb")" || {
        echo "$report"
        fail "lintian reports an error or a warning"
    }
    echo "$report"
    if grep -E "unused-override|mismatched-override" <<<"$report"; then
        fail "an override no longer matches what lintian says"
    fi
}

check_metadata() {
    unpack
    local root="$scratch/root"
    desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
    appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$id.metainfo.xml" ||
        fail "appstreamcli validate"
    # The listing, the menu entry and the icon refer to each other as a software centre finds them.
    appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
    grep -qx "Name=Tallyfern客户档案管理" "$root/usr/share/applications/$id.desktop" || fail "menu name"
    grep -qx "Categories=Office;.*" "$root/usr/share/applications/$id.desktop" || fail "menu category"
}

# Starts the unpacked program as a user who never ran it would, the probe telling which windows it shows.
start_program() {
    local log="$1"
    env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch/run" \
        LD_PRELOAD="$probe" "$scratch/root/usr/bin/tallyfern" >"$log" 2>"$log.err" &
}

# Waits until the log holds the line or the process has ended.
wait_for_line() {
    local log="$1" pattern="$2" pid="$3"
    for _ in $(seq 600); do
        grep -q "$pattern" "$log" && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    grep -q "$pattern" "$log"
}

check_start() {
    probe="$1"
    unpack
    home="$scratch/home"
    mkdir -p "$home"
    mkdir -m 700 "$scratch/run"
    touch "$scratch/before"
    sleep 1 # so that anything written afterwards is newer

    start_program "$scratch/first.log"
    program=$!
    wait_for_line "$scratch/first.log" "^shown LoginWindow " "$program" || {
        cat "$scratch/first.log" "$scratch/first.log.err"
        fail "the program did not reach the login window"
    }
    if grep "^message " "$scratch/first.log"; then fail "a message box came before the login window"; fi

    local folder="$home/.local/share/Tallyfern"
    for file in data/khb.edb data/qyb.edb data/yhb.edb data/dadyk.grd data/ddzldy.grd data/bqdy.grd data/51.mid \
        Hostrevin.lock; do
        [ -f "$folder/$file" ] || fail "$folder/$file was not made"
    done
    cmp -s "$folder/data/dadyk.grd" "$scratch/root/usr/share/tallyfern/data/dadyk.grd" || fail "template differs"
    [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder is readable by others: $(stat -c %a "$folder")"
    if [ -n "$(find "$scratch/root" -newer "$scratch/before")" ]; then
        fail "the program wrote beside itself: $(find "$scratch/root" -newer "$scratch/before")"
    fi

    # A second copy of the same user is refused while the first runs.
    start_program "$scratch/second.log"
    second=$!
    wait_for_line "$scratch/second.log" "^message " "$second" || fail "a second copy was not refused"
    grep -qx "message 此程序正在运行。" "$scratch/second.log" || fail "second copy: $(cat "$scratch/second.log")"
    kill "$second" "$program"
    wait "$second" "$program" 2>/dev/null || true
    second= program=

    # The password tool finds the same folder by itself.
    printf '新口令\n新口令\n' | env -i HOME="$home" LANG=C.UTF-8 "$scratch/root/usr/bin/tallyfern-admin-password" ||
        fail "tallyfern-admin-password"
    grep -q "^AdminPasswordHash=" "$folder/tallyfern.ini" || fail "no password in $folder/tallyfern.ini"
    echo "reached the login window; the data is in $folder"
}

case "$check" in
build) check_build "$3" ;;
lint) check_lint ;;
metadata) check_metadata ;;
start) check_start "$3" ;;
*) fail "no check named $check" ;;
esac
