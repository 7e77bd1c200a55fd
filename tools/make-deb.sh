#!/usr/bin/env bash
# Makes the Debian package tallyfern_<version>_<architecture>.deb from a build folder that ./run or ./test made,
# without compiling anything:
#     tools/make-deb.sh [<build folder> [<output folder>]]
# The build folder defaults to build-release (what ./run makes), else build (what ./test makes); the package goes
# into the output folder, by default the current one. The version is the build's; TALLYFERN_PACKAGE_VERSION gives
# another, for a package that must install over one made from the same build.
# Needs dpkg-dev (dpkg-shlibdeps) and binutils (strip).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
id=org.tallyfern.tallyfern
maintainer="The Tallyfern developers <maintainers@tallyfern.example>"

build="${1:-}"
if [ -z "$build" ]; then
    for candidate in "$here/build-release" "$here/build"; do
        if [ -x "$candidate/tallyfern" ]; then
            build="$candidate"
            break
        fi
    done
fi
if [ -z "$build" ]; then
    echo "No build found: run ./run or ./test first, or name the build folder." >&2
    exit 1
fi
build="$(cd "$build" && pwd)"
for program in tallyfern tallyfern-admin-password tallyfern-icon; do
    if [ ! -x "$build/$program" ]; then
        echo "$build/$program is missing: build the program first (./run or ./test)." >&2
        exit 1
    fi
done
mkdir -p "${2:-.}"
out="$(cd "${2:-.}" && pwd)"

version="${TALLYFERN_PACKAGE_VERSION:-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")}"
if [ -z "$version" ]; then
    echo "The build folder's CMakeCache.txt names no project version." >&2
    exit 1
fi
arch="$(dpkg --print-architecture)"
# The date of the build, not of today: the same build makes the same package.
epoch="${SOURCE_DATE_EPOCH:-$(stat -c %Y "$build/tallyfern")}"
day="$(date -u -d "@$epoch" +%Y-%m-%d)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/debian/tallyfern" # where dpkg-shlibdeps expects the files of package tallyfern
share="$root/usr/share"
install -d -m 0700 "$work/run"
install -d "$root/DEBIAN" "$root/usr/bin" "$share/tallyfern/data" "$share/tallyfern/screenshots" \
    "$share/applications" "$share/metainfo" "$share/man/man1" "$share/doc/tallyfern" "$share/lintian/overrides"

# The programs, stripped as Debian strips them.
for program in tallyfern tallyfern-admin-password; do
    install -m 0755 "$build/$program" "$root/usr/bin/"
    strip --remove-section=.comment --remove-section=.note "$root/usr/bin/$program"
done

# What the program reads beside itself: the guide, and the first data of every user's new data folder.
install -m 0644 "$here/resources/help/帮助.html" "$share/tallyfern/"
install -m 0644 "$here"/resources/music/*.mid "$here"/resources/templates/*.grd "$share/tallyfern/data/"
if [ -d "$here/resources/data" ]; then
    cp -r "$here/resources/data/." "$share/tallyfern/data/"
fi
install -m 0644 "$here"/packaging/screenshots/*.png "$share/tallyfern/screenshots/"

# The desktop's view of it: menu entry, icons at the icon theme's sizes, software-centre listing.
install -m 0644 "$here/packaging/$id.desktop" "$share/applications/"
for size in 16 22 24 32 48 64 128 256; do
    icons="$share/icons/hicolor/${size}x${size}/apps"
    install -d "$icons"
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" "$build/tallyfern-icon" "$icons/$id.png" "$size"
done
marker='<!-- tools/make-deb.sh lists the packaged version here -->'
grep -qF "$marker" "$here/packaging/$id.metainfo.xml"
sed "s|$marker|<release version=\"$version\" date=\"$day\"/>|" "$here/packaging/$id.metainfo.xml" \
    >"$share/metainfo/$id.metainfo.xml"

# Documentation as Debian keeps it.
for page in tallyfern.1 tallyfern-admin-password.1; do
    gzip -9n <"$here/packaging/$page" >"$share/man/man1/$page.gz"
done
install -m 0644 "$here/packaging/copyright" "$share/doc/tallyfern/"
cat >"$work/changelog" <<CHANGELOG
tallyfern ($version) unstable; urgency=medium

  * Built from the source tree of this version; its git history has the changes.

 -- $maintainer  $(LC_ALL=C date -u -R -d "@$epoch")
CHANGELOG
gzip -9n <"$work/changelog" >"$share/doc/tallyfern/changelog.gz"
install -m 0644 "$here/packaging/lintian-overrides" "$share/lintian/overrides/tallyfern"

find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root"/usr/bin/*
find "$root" -exec touch -h -d "@$epoch" {} +

# The libraries the programs link, as dpkg-shlibdeps finds them. What the program loads or reads without linking
# it cannot find: the Chinese font of the windows and the sound font of the background music are needed; the print
# faces, the Chinese texts of Qt's own dialogs and the GStreamer plugins that play MP3 files are recommended.
printf 'Source: tallyfern\n\nPackage: tallyfern\nArchitecture: any\n' >"$work/debian/control"
shlibs="$(cd "$work" && dpkg-shlibdeps -O debian/tallyfern/usr/bin/tallyfern debian/tallyfern/usr/bin/tallyfern-admin-password |
    sed -n 's/^shlibs:Depends=//p')"
if [ -z "$shlibs" ]; then
    echo "dpkg-shlibdeps found no libraries." >&2
    exit 1
fi
cat >"$root/DEBIAN/control" <<CONTROL
Package: tallyfern
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -s -k --apparent-size "$root/usr" | cut -f1)
Depends: $shlibs, fonts-noto-cjk, timgm6mb-soundfont | fluid-soundfont-gm
Recommends: fonts-arphic-ukai, fonts-arphic-uming, fonts-wqy-zenhei, qt6-translations-l10n, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-pulseaudio
Section: misc
Priority: optional
Description: customer file of a small business, in Chinese
 Tallyfern keeps the file of a small business's customers: the operator
 logs in, files customers under a five-level region hierarchy, finds them
 by their pinyin short code or by any field, prints lists, record sheets
 and labels, and backs the whole data set up into one archive. Several
 workstations can share one PostgreSQL database. A perpetual Chinese lunar
 calendar is included. The interface is in Simplified Chinese.
 .
 Each user of the computer keeps their own data in ~/.local/share/Tallyfern;
 upgrading or removing the package leaves it alone.
CONTROL
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

name="tallyfern_${version}_${arch}.deb"
SOURCE_DATE_EPOCH="$epoch" dpkg-deb --root-owner-group -Zxz --build "$root" "$work/$name" >/dev/null
install -m 0644 "$work/$name" "$out/.$name.tmp"
sync "$out/.$name.tmp"
mv -f "$out/.$name.tmp" "$out/$name"
echo "$out/$name"
