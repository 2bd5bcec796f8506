#!/usr/bin/env bash
# CPU of one core the desktop game spends on a settled board: the game runs in a
# virtual display, is left alone to settle, then its user + system time is read
# from /proc/<pid>/stat at the start and the end of a window of SECONDS.
# Usage: scripts/rest_cpu.sh [BUILD_DIR] [SECONDS] [extra game options...]
set -euo pipefail
build=${1:-build/release}
seconds=${2:-10}
shift $(($# < 2 ? $# : 2))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game="$build/bin/tilerise"

# The consent question is asked once per data folder: answered first.
printf 'wait 0.5\npress Consent/Agree\nwait 0.5\n' >"$work/consent.txt"
xvfb-run -a -s "-screen 0 1280x1400x24" "$game" --data-dir "$work/data" --seed 1 \
  --script "$work/consent.txt" --frames 1 >/dev/null 2>&1

cat >"$work/inner.sh" <<INNER
"$game" --data-dir "$work/data" --seed 1 "\$@" >/dev/null 2>&1 &
game=\$!
ticks() { awk '{print \$14 + \$15}' /proc/\$game/stat; }
sleep 3  # the board's entrance
start=\$(ticks)
sleep $seconds
end=\$(ticks)
kill -TERM \$game
wait \$game || true
echo "\$start \$end"
INNER
read -r start end < <(xvfb-run -a -s "-screen 0 1280x1400x24" bash "$work/inner.sh" "$@")
hz=$(getconf CLK_TCK)
awk -v s="$start" -v e="$end" -v hz="$hz" -v t="$seconds" \
  'BEGIN { printf "at rest: %.1f %% of one core over %d s (%d ticks)\n", 100 * (e - s) / hz / t, t, e - s }'
