#!/usr/bin/env bash
# Installs the game into a scratch folder and plays it from there, from a working
# directory outside the source tree, to show an installed copy needs nothing of
# the tree it was built in.
#
#   install_test.sh --prefix BUILD_DIR   cmake --install BUILD_DIR into a temporary prefix
#   install_test.sh --deb PACKAGE.deb    dpkg -x the package into a temporary root
#
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail

skip() { echo "install_test: SKIPPED: $*"; exit 77; }
fail() { echo "install_test: FAILED: $*" >&2; exit 1; }

[ $# -eq 2 ] || { echo "usage: $0 --prefix BUILD_DIR | --deb PACKAGE.deb" >&2; exit 2; }
mode=$1
source_dir=$(cd "$(dirname "$0")/.." && pwd)
command -v xvfb-run >/dev/null || skip "xvfb-run is missing (Debian package xvfb)"

# The window under a virtual display; leak checks stay with the headless tests
# (the display libraries keep what they allocate until exit).
window() {
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" xvfb-run -a -s '-screen 0 1280x1400x24' "$@"
}

scratch=$(mktemp -d /tmp/tilerise-install-test.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
case $mode in
  --prefix)
    build=$(cd "$2" && pwd)
    root=$scratch/root
    cmake --install "$build" --prefix "$root" >/dev/null
    ;;
  --deb)
    command -v dpkg-deb >/dev/null || skip "dpkg-deb is missing (Debian package dpkg)"
    dpkg-deb -x "$2" "$scratch/root"
    root=$scratch/root/usr
    ;;
  *) fail "unknown mode $mode" ;;
esac
version=$(sed -n 's/^project(Tilerise VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")

# Everything from here runs with the scratch folder as its working directory.
cd "$scratch"

# What a desktop needs to list the game.
for f in bin/tilerise bin/tilerise-sim \
         share/tilerise/_Configuration/GameplayConfiguration.json \
         share/tilerise/fonts/DejaVuSans-Bold.ttf share/tilerise/fonts/LICENSE-DejaVu.txt \
         share/tilerise/strings/en.json share/tilerise/strings/de.json share/tilerise/strings/es.json \
         share/applications/org.tilerise.Tilerise.desktop \
         share/metainfo/org.tilerise.Tilerise.metainfo.xml \
         share/icons/hicolor/48x48/apps/tilerise.png share/icons/hicolor/256x256/apps/tilerise.png \
         share/icons/hicolor/scalable/apps/tilerise.svg \
         share/man/man6/tilerise.6 share/man/man6/tilerise-sim.6; do
  [ -f "$root/$f" ] || fail "$f is not installed"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/share/applications/org.tilerise.Tilerise.desktop" ||
    fail "the desktop entry does not validate"
else
  echo "install_test: desktop-file-validate is missing; the desktop entry is not validated"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/share/metainfo/org.tilerise.Tilerise.metainfo.xml" >/dev/null ||
    fail "the AppStream data does not validate"
fi

for program in tilerise tilerise-sim; do
  got=$("$root/bin/$program" --version)
  [ "$got" = "$program $version" ] || fail "$program --version printed '$got', not '$program $version'"
done

# The installed copy reads its own data, not the source tree's: with its font
# taken away the window names the installed path, and with a broken
# configuration file the headless driver stops at start-up.
broken=$scratch/broken
cp -r "$root" "$broken"
rm "$broken/share/tilerise/fonts/DejaVuSans-Bold.ttf"
if window "$broken/bin/tilerise" --frames 1 --data-dir "$scratch/data-broken" \
     >"$scratch/broken.out" 2>&1; then
  fail "the window started without the installed font"
fi
grep -q "cannot open the font $broken/share/tilerise/fonts/" "$scratch/broken.out" ||
  { cat "$scratch/broken.out" >&2; fail "the window did not look for its font in the installed data"; }
# --assets wins over the search: pointed at the complete copy, the window runs.
window "$broken/bin/tilerise" --assets "$root/share/tilerise" --frames 1 \
  --data-dir "$scratch/data-assets" >"$scratch/assets.out" 2>&1 ||
  { cat "$scratch/assets.out" >&2; fail "the window did not run on the data given by --assets"; }
echo '{' >"$broken/share/tilerise/_Configuration/GameplayConfiguration.json"
if printf 'autoplay 1\n' | "$broken/bin/tilerise-sim" >/dev/null 2>&1; then
  fail "the headless driver started on a broken installed configuration file"
fi
printf 'autoplay 1\n' | "$broken/bin/tilerise-sim" --assets "$root/share/tilerise" >/dev/null ||
  fail "the headless driver did not run on the data given by --assets"

# The same script plays the same game from the installed copy as from the build.
script='autoplay 40
'
installed_trace=$(printf '%s' "$script" | "$root/bin/tilerise-sim" --seed 7)
[ -n "$installed_trace" ] || fail "the installed headless driver printed nothing"
if [ "$mode" = --prefix ]; then
  built_trace=$(printf '%s' "$script" | "$build/bin/tilerise-sim" --seed 7)
  [ "$installed_trace" = "$built_trace" ] ||
    fail "the installed headless driver played another game than the built one"
fi

# A picture from the installed window.
window "$root/bin/tilerise" --screenshot "$scratch/shot.png" --frames 30 \
  --data-dir "$scratch/data" >"$scratch/shot.out" 2>&1 ||
  { cat "$scratch/shot.out" >&2; fail "the installed window did not run"; }
[ "$(head -c 8 "$scratch/shot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the screenshot is not a PNG"
[ "$(stat -c %s "$scratch/shot.png")" -gt 2000 ] || fail "the screenshot is too small to hold the game"

# Where the system allows a private mount table, the source tree's assets are
# hidden outright and the installed window still runs.
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  unshare -m sh -c 'mount -t tmpfs none "$1" && shift && exec "$@"' \
    sh "$source_dir/assets" env ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
    xvfb-run -a -s '-screen 0 1280x1400x24' "$root/bin/tilerise" \
    --screenshot "$scratch/hidden.png" --frames 5 --data-dir "$scratch/data-hidden" \
    >"$scratch/hidden.out" 2>&1 ||
    { cat "$scratch/hidden.out" >&2; fail "the installed window did not run with the source assets hidden"; }
  echo "install_test: ran with the source tree's assets hidden"
else
  echo "install_test: no private mount table here; the run with the source assets hidden is left out"
fi
echo "install_test: the installed tilerise $version runs from $root"
