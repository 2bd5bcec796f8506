#!/usr/bin/env bash
# Start-up to the first drawn frame and peak resident memory of the desktop game
# beside the least SDL2 program (with SDL's default renderer, and with the
# software renderer the game draws with), in one virtual display, a few runs each.
# Usage: scripts/startup_compare.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build/release}
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/inner.sh" <<INNER
measure() {  # name, command...
  name=\$1; shift
  for _ in \$(seq $runs); do
    err=\$(TILERISE_LAUNCH_NS=\$(date +%s%N) /usr/bin/time -f "peak_rss_kb %M" "\$@" 2>&1 >/dev/null)
    echo "\$name \$(echo "\$err" | awk '/first_frame_ms/{f=\$2} /peak_rss_kb/{m=\$2} /^renderer/{r=\$2} END{print f, m, r}')"
  done
}
measure min_sdl "$build/bin/min_sdl"
# The bare program again with the renderer the game draws with by default.
measure min_sdl_sw env SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 "$build/bin/min_sdl"
measure tilerise "$build/bin/tilerise" --data-dir "$work/data" --seed 1 --frames 1
INNER
xvfb-run -a -s "-screen 0 1280x1400x24" bash "$work/inner.sh" >"$work/out.txt"
for name in min_sdl min_sdl_sw tilerise; do
  times=$(awk -v n=$name '$1 == n {print $2}' "$work/out.txt" | sort -g | tr '\n' ' ')
  median=$(echo "$times" | tr ' ' '\n' | grep . | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}')
  rss=$(awk -v n=$name '$1 == n && $3 > m {m=$3} END{printf "%.1f", m/1024}' "$work/out.txt")
  printf "%-10s first frame median %s ms (sorted: %s) peak RSS %s MB\n" "$name" "$median" "$times" "$rss"
done
for name in min_sdl min_sdl_sw; do
  awk -v n=$name '$1 == n {print n " renderer: " $4; exit}' "$work/out.txt"
done
