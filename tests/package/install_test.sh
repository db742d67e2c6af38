#!/usr/bin/env bash
# Builds the Debian package from the build tree given, installs it with the system's package tools,
# plays the installed game headless for a few frames and removes the package again. It changes the
# machine, so it runs only as root and only when the game is not installed already (exit 77: skipped).
set -euo pipefail
build=$1

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing a package needs root"
  exit 77
fi
if dpkg-query -W -f='${Status}' screw-puzzle 2>/dev/null | grep -q "ok installed"; then
  echo "skipped: screw-puzzle is installed on this machine already"
  exit 77
fi

work=$(mktemp -d)
installed=0
apt_opts=(-y -qq --no-install-recommends -o DPkg::Lock::Timeout=600)
cleanup() {
  if [ "$installed" = 1 ]; then DEBIAN_FRONTEND=noninteractive apt-get purge "${apt_opts[@]}" screw-puzzle >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# gzip instead of the release packages' xz: three times faster on a sanitizer build's large binary.
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
  >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack could not build the package"
fi
deb=$(ls "$work"/out/*.deb)
echo "package: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl2-2.0-0 libsdl2-ttf libsdl2-mixer libsdl2-image libbox2d libsqlite3 libcairo2; do
  grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib"
done
if grep -q -- "-dev" <<<"$depends"; then fail "the package depends on a development package"; fi

DEBIAN_FRONTEND=noninteractive apt-get install "${apt_opts[@]}" "$deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "the package does not install"; }
installed=1

for f in /usr/bin/screws /usr/share/screw-puzzle/fonts/Lato-Black.ttf /usr/share/screw-puzzle/levels/database.json \
         /usr/share/screw-puzzle/languages/game.json /usr/share/screw-puzzle/skins/planks.json \
         /usr/share/screw-puzzle/Scriptable/GuideDataSettings.json /usr/share/screw-puzzle/settings/ads.json \
         /usr/share/applications/io.github.screwpuzzle.ScrewPuzzle.desktop \
         /usr/share/metainfo/io.github.screwpuzzle.ScrewPuzzle.metainfo.xml \
         /usr/share/icons/hicolor/512x512/apps/io.github.screwpuzzle.ScrewPuzzle.png \
         /usr/share/man/man6/screws.6.gz /usr/share/doc/screw-puzzle/copyright; do
  [ -e "$f" ] || fail "$f is not installed"
done

/usr/bin/screws --version | grep -q "Screw Puzzle" || fail "--version does not name the game"

# From a folder without assets, with a fresh home: the game must find its data where it was installed
# and keep its saves in the home's data folder.
mkdir -p "$work/home" "$work/cwd"
(cd "$work/cwd" && env -u XDG_DATA_HOME HOME="$work/home" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  /usr/bin/screws --headless --frames 30 --screenshot "$work/shot.png") >"$work/run.log" 2>&1 ||
  { cat "$work/run.log"; fail "the installed game does not run"; }
[ -s "$work/shot.png" ] || fail "no screenshot from the installed game"
[ -d "$work/home/.local/share/screw-puzzle" ] || fail "no data folder in the player's home"
if grep -q "data folder is missing" "$work/run.log"; then cat "$work/run.log"; fail "the installed game did not find its data"; fi

DEBIAN_FRONTEND=noninteractive apt-get purge "${apt_opts[@]}" screw-puzzle >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log"; fail "the package does not uninstall"; }
installed=0
for f in /usr/bin/screws /usr/share/screw-puzzle /usr/share/applications/io.github.screwpuzzle.ScrewPuzzle.desktop; do
  [ ! -e "$f" ] || fail "$f is left behind after removal"
done
echo "installed, played and removed"
