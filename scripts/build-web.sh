#!/usr/bin/env bash
# Builds the browser version into dist/web/: the game compiled to WebAssembly
# with Debian's emscripten (in build/web/), the page's own files beside it, the
# font, then the offline and size step when scripts/package-web.py is there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/web"
dist="$root/dist/web"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
# Debian's emscripten finds its JavaScript tools (acorn) through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

command -v emcmake >/dev/null || { echo "build-web: emscripten is missing (bash scripts/install-deps.sh web)" >&2; exit 1; }

emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-Os -DNDEBUG" \
  -DTILERISE_BUILD_TESTS=OFF -DTILERISE_BUILD_BENCH=OFF -DTILERISE_BUILD_DESKTOP=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target tilerise_web

rm -rf "$dist"
mkdir -p "$dist/fonts"
cp "$build/bin/tilerise.js" "$build/bin/tilerise.wasm" "$dist/"
for f in index.html style.css front.js canvas_renderer.js; do
  cp "$root/apps/web/$f" "$dist/"
done
cp "$root/assets/fonts/DejaVuSans-Bold.ttf" "$root/assets/fonts/LICENSE-DejaVu.txt" "$dist/fonts/"

if [ -f "$root/scripts/package-web.py" ]; then
  python3 "$root/scripts/package-web.py" "$dist"
fi
echo "build-web: $dist"
