#!/usr/bin/env bash
# Builds the browser version into dist/web/: the game compiled to WebAssembly
# with Debian's emscripten (in build/web/), the page's own files beside it, the
# font cut down to the game's characters (scripts/subset-font.py), then the
# offline and size step when scripts/package-web.py is there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/web"
dist="$root/dist/web"
bare="$root/dist/web-bare"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
# Debian's emscripten finds its JavaScript tools (acorn) through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

command -v emcmake >/dev/null || { echo "build-web: emscripten is missing (bash scripts/install-deps.sh web)" >&2; exit 1; }

emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-Oz -DNDEBUG -flto" \
  -DTILERISE_BUILD_TESTS=OFF -DTILERISE_BUILD_BENCH=OFF -DTILERISE_BUILD_DESKTOP=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target tilerise_web tilerise_web_min

rm -rf "$dist"
mkdir -p "$dist/fonts"
cp "$build/bin/tilerise.js" "$build/bin/tilerise.wasm" "$dist/"
for f in index.html front.js canvas_renderer.js web_audio.js; do
  cp "$root/apps/web/$f" "$dist/"
done
# The style sheet goes into the page itself: a linked one holds up the first
# paint by one more request.
python3 - "$root/apps/web/style.css" "$dist/index.html" <<'EOF_STYLE'
import sys
from pathlib import Path
css = Path(sys.argv[1]).read_text(encoding="utf-8")
index = Path(sys.argv[2])
html = index.read_text(encoding="utf-8")
link = '<link rel="stylesheet" href="style.css">'
if html.count(link) != 1:
    sys.exit(f"build-web: {index} needs exactly one {link}")
index.write_text(html.replace(link, "<style>\n" + css + "</style>"), encoding="utf-8")
EOF_STYLE
cp "$root/assets/fonts/LICENSE-DejaVu.txt" "$dist/fonts/"
# The font cut down to the game's own characters; fontTools may live in the
# system's python only when python3 on PATH is another one.
fontpy=""
for py in python3 /usr/bin/python3; do
  if command -v "$py" >/dev/null && "$py" -c "import fontTools.subset" 2>/dev/null; then
    fontpy="$py"
    break
  fi
done
[ -n "$fontpy" ] || { echo "build-web: fontTools is missing (apt-get install python3-fonttools python3-brotli)" >&2; exit 1; }
"$fontpy" "$root/scripts/subset-font.py" "$root/assets/fonts/DejaVuSans-Bold.ttf" "$dist"

# The bare page the browser test measures the game's start-up against; beside
# the build, not part of it.
rm -rf "$bare"
mkdir -p "$bare"
cp "$build/bin/web_min.js" "$build/bin/web_min.wasm" "$root/apps/web/bench/index.html" "$bare/"

if [ -f "$root/scripts/package-web.py" ]; then
  # The same python as the font subset: it has the brotli module too, for the
  # brotli sizes beside the gzip ones.
  "$fontpy" "$root/scripts/package-web.py" "$dist"
fi
echo "build-web: $dist"
