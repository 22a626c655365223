#!/usr/bin/env bash
# Makes the installable Debian package of Bannerfall from a built binary, laid out as Debian's
# games are: the binary in /usr/games, its data in /usr/share/games/bannerfall, the manual page,
# the desktop entry and the icons where desktops look for them.
#
#   tools/make_package.sh BINARY OUTDIR [--release]
#
# --release strips the binary (what `./run package` ships); without it the binary goes in as
# built, which is what the install test uses with the sanitizer build. Prints the .deb's path.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ] || { [ $# -eq 3 ] && [ "$3" != "--release" ]; }; then
  echo "usage: tools/make_package.sh BINARY OUTDIR [--release]" >&2
  exit 2
fi
binary=$1 out=$(realpath -m "$2") release=${3:-}
root=$(cd "$(dirname "$0")/.." && pwd)
[ -x "$binary" ] || { echo "make_package: $binary is not an executable" >&2; exit 1; }

version=$("$binary" --version | awk '{print $2}')
arch=$(dpkg --print-architecture)
name="bannerfall_${version}_${arch}"
stage="$out/stage/$name"
rm -rf "$stage"
mkdir -p "$stage/DEBIAN"

install -D -m 755 "$binary" "$stage/usr/games/bannerfall"
[ -n "$release" ] && strip --strip-unneeded --remove-section=.comment --remove-section=.note \
  "$stage/usr/games/bannerfall"

data="$stage/usr/share/games/bannerfall"
mkdir -p "$data"
cp -r "$root/content/." "$data/"
# The fonts are Debian's own DejaVu package: link to it rather than ship a second copy.
for font in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
  ln -sf "../../../fonts/truetype/dejavu/$font" "$data/fonts/$font"
done

doc="$stage/usr/share/doc/bannerfall"
install -D -m 644 "$root/packaging/copyright" "$doc/copyright"
install -m 644 "$root/content/fonts/LICENSE" "$doc/LICENSE.fonts"
printf 'bannerfall (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- The Bannerfall developers <games@bannerfall.invalid>  %s\n' \
  "$version" "$version" "$(date -R -u -d @"${SOURCE_DATE_EPOCH:-1766534400}")" |
  gzip -9n > "$doc/changelog.gz"

mkdir -p "$stage/usr/share/man/man6"
sed "s/@VERSION@/$version/" "$root/packaging/bannerfall.6" | gzip -9n > "$stage/usr/share/man/man6/bannerfall.6.gz"
install -D -m 644 "$root/packaging/bannerfall.desktop" "$stage/usr/share/applications/bannerfall.desktop"
for size in 16 32 48 64 128 256; do
  icon="$stage/usr/share/icons/hicolor/${size}x${size}/apps/bannerfall.png"
  mkdir -p "$(dirname "$icon")"
  python3 "$root/tools/draw_icon.py" "$size" "$icon"
done

# Library dependencies as Debian computes them for the binary. The window library and the GL
# loader open libGL at run time, which the binary's links do not show: it is named by hand.
shlibs=$(mktemp -d)
trap 'rm -rf "$shlibs"' EXIT
mkdir -p "$shlibs/debian"
printf 'Source: bannerfall\n\nPackage: bannerfall\nArchitecture: any\n' > "$shlibs/debian/control"
depends=$(cd "$shlibs" && dpkg-shlibdeps -O -e "$stage/usr/games/bannerfall" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')

find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f ! -path '*/usr/games/*' -exec chmod 644 {} +
cat > "$stage/DEBIAN/control" <<EOF
Package: bannerfall
Version: $version
Architecture: $arch
Maintainer: The Bannerfall developers <games@bannerfall.invalid>
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends, fonts-dejavu-core, libgl1
Recommends: libgl1-mesa-dri
Section: games
Priority: optional
Description: portrait strategy game of placing and merging an army
 Drag cards onto the grid in front of a tower, drop a group onto an identical
 group to merge it into a stronger level, and send the army against the
 tower's guards. Levels are rows of towers; the gems you win buy new cards,
 and the formation editor sets the three cards you play with.
EOF

mkdir -p "$out"
# xz for what ships; the test build packs quickly instead.
compression=-Zgzip
[ -n "$release" ] && compression=-Zxz
dpkg-deb --root-owner-group "$compression" --build "$stage" "$out/$name.deb" >/dev/null
echo "$out/$name.deb"
