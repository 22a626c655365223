#!/usr/bin/env bash
# Installs the package built from BINARY into a throwaway root, plays SCRIPT with the installed
# binary (headless, from an empty working folder, with a fresh home), and checks that the game
# wrote nothing but its data folder: not next to its binary, not under /usr, not in the
# working folder or the home folder.
#
#   tools/test_package.sh BINARY SCRIPT
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: tools/test_package.sh BINARY SCRIPT" >&2; exit 2; }
binary=$1 script=$(realpath "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

deb=$("$root/tools/make_package.sh" "$binary" "$work/out" | tail -1)
[ "$(dpkg-deb --field "$deb" Package)" = bannerfall ] || { echo "test_package: $deb is not the game's package" >&2; exit 1; }
dpkg-deb -x "$deb" "$work/root"
# What the package's dependency on the system fonts brings.
mkdir -p "$work/root/usr/share/fonts/truetype"
cp -r /usr/share/fonts/truetype/dejavu "$work/root/usr/share/fonts/truetype/"
# The installed tree is read-only, as it is for a player.
chmod -R a-w "$work/root"
mkdir -p "$work/cwd" "$work/home"
before=$(cd "$work/root" && find . -printf '%p %s %T@\n' | sort)

installed="$work/root/usr/games/bannerfall"
"$installed" --version
(cd "$work/cwd" && env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_DATA_HOME="$work/xdg" \
  ${DISPLAY:+DISPLAY=$DISPLAY} ALSOFT_DRIVERS=null \
  ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} \
  "$installed" --headless --seed 1 --script "$script")

after=$(cd "$work/root" && find . -printf '%p %s %T@\n' | sort)
[ "$before" == "$after" ] || { echo "test_package: the game changed its installed files" >&2; diff <(echo "$before") <(echo "$after") >&2; exit 1; }
[ -z "$(ls -A "$work/cwd")" ] || { echo "test_package: the game wrote into its working folder:" >&2; ls -A "$work/cwd" >&2; exit 1; }
[ -z "$(ls -A "$work/home")" ] || { echo "test_package: the game wrote into the home folder:" >&2; find "$work/home" >&2; exit 1; }
[ -f "$work/xdg/bannerfall/saveData/PlayerData.dat" ] || { echo "test_package: no save in the data folder" >&2; exit 1; }
echo "test_package: installed game played the script and wrote only to its data folder"
