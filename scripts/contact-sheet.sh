#!/usr/bin/env bash
# Contact sheet of the desktop window: every screen a player meets, at the
# phone, tall-phone and laptop window sizes, each saved as a small PNG.
#
#   scripts/contact-sheet.sh BUILD_DIR [OUT_DIR]     (default OUT_DIR docs/screenshots/sheet)
#
# It builds nothing: BUILD_DIR must hold bin/tilerise. Each screen is its own
# start of the window under xvfb-run with a fresh data folder and a fixed seed,
# driven by a script of the headless driver's language, so the same build
# draws the same pictures. With ImageMagick's convert the pictures are scaled
# down (they go into git) and one grid with captions is drawn per size.
set -euo pipefail

build=${1:?usage: contact-sheet.sh BUILD_DIR [OUT_DIR]}
out=${2:-docs/screenshots/sheet}
game="$build/bin/tilerise"
[[ -x "$game" ]] || { echo "contact-sheet: no $game (build it first)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "contact-sheet: xvfb-run is missing" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sizes=(390x844 540x1260 1280x800)

# From the consent window through both lessons of the tutorial to the real board.
consent='wait 1'
lesson1="$consent
press Consent/Agree
wait 1
settle"
lesson2="$lesson1
tapcell 1 0
settle"
board0="$lesson2
tapcell 1 0
settle
tapcell 1 0
settle
tapcell 1 0
settle
settle"
# With seed 1 the window's real board takes a first tap that merges nothing;
# the second (on column 2, row 2) sets off a cascade up to a new biggest
# number, and the taps after it run the energy out. A screen that opens is
# given a second to finish coming in.
midrun="$board0
tapcell 1 0
settle"
combo="$midrun
tapcell 2 2
frames 40"
reward="$midrun
tapcell 2 2
settle
wait 1"
lose="$board0"
for i in $(seq 1 29); do lose+=$'\n'"tapcell $((i % 5)) $(((i * 7) % 6))"$'\n'"settle"; done
lose+=$'\n'"wait 1"

# The daily board played to its end, its card shared (onto the window's
# clipboard), so the result shows with its card and the line saying so.
daily="$board0
press Gameplay/DailyButton
settle
autoplay 500
wait 1
press DailyEnd/ShareButton
wait 1"

# The message box, as the game opens it for a notice.
message="$board0
message No video is ready right now.<br>Please try again later.
wait 1"
# The settings over the board, in each language, and the rules they show; the
# board played by keys, its focus ring on the cell the arrows chose.
settings="$midrun
press Gameplay/SettingsButton
wait 1"
settings_de=$settings
settings_es=$settings
howto="$settings
press Settings/HowToPlay
wait 0.5"
keys="$midrun
key Up
key Right
frames 20"
# The statistics over a long-played record: fifty runs' scores in its chart,
# staged as a save in the data folder before the window starts.
statistics="$consent
press Consent/Agree
wait 1
settle
press Gameplay/SettingsButton
wait 1
press Settings/Statistics
wait 1"
statistics_save="$(dirname "$0")/contact-sheet-statistics.json"
declare -A stage=([statistics]="$statistics_save")

# The no-internet gate only exists in a build that asks for a network: the
# shipped configuration with AllowPlayingWithoutInternet turned off.
offline="$board0
net off
wait 7"
offline_assets="$work/offline-assets"
cp -r "$(dirname "$0")/../assets" "$offline_assets"
sed -i 's/"AllowPlayingWithoutInternet": true/"AllowPlayingWithoutInternet": false/' \
  "$offline_assets/_Configuration/NetworkConfiguration.json"
grep -q '"AllowPlayingWithoutInternet": false' "$offline_assets/_Configuration/NetworkConfiguration.json" ||
  { echo "contact-sheet: could not turn the network gate on in a copy of the assets" >&2; exit 1; }

# A replay playing back: a run the headless driver recorded (the tutorial and a
# dozen taps), opened with --replay a second and a half in, the bar along the
# bottom and the focus ring on the cell of the next tap.
sim="$build/bin/tilerise-sim"
[[ -x "$sim" ]] || { echo "contact-sheet: no $sim (build it first)" >&2; exit 2; }
printf 'settle\n%s\nsettle\nautoplay 12\nsettle\ndump replay\n' \
  "$(printf 'tapcell 1 0\nsettle\n%.0s' 1 2 3 4)" >"$work/record.txt"
"$sim" --seed 1 "$work/record.txt" |
  python3 -c 'import json,sys; print([json.loads(l) for l in sys.stdin if "\"replay\"" in l][-1]["current"])' \
  >"$work/replay-text.txt"
[[ -s "$work/replay-text.txt" ]] || { echo "contact-sheet: the driver recorded no replay" >&2; exit 1; }
replay="$consent
press Consent/Agree
wait 1.5"

screens=(consent lesson1 lesson2 midrun combo reward lose daily message offline settings settings_de settings_es howto keys
  statistics replay)
declare -A caption=(
  [consent]="consent" [lesson1]="tutorial, first lesson" [lesson2]="tutorial, second lesson"
  [midrun]="board mid-run" [combo]="merge with combo" [reward]="reward: new building" [lose]="lose screen"
  [daily]="daily board's result and card"
  [message]="message box" [offline]="no internet (a build that needs it)"
  [settings]="settings" [settings_de]="settings, German" [settings_es]="settings, Spanish"
  [howto]="how to play" [keys]="played by keys" [statistics]="statistics, fifty runs"
  [replay]="a replay playing back"
)
declare -A extra=([offline]="--assets $offline_assets --lang en" [settings]="--lang en" [settings_de]="--lang de"
  [settings_es]="--lang es" [replay]="--lang en --replay $work/replay-text.txt")

# Python with PIL scales the pictures down and draws the grids; without it the
# pictures keep the window's size and there is no grid.
py=""
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null && "$candidate" -c 'import PIL' 2>/dev/null; then py=$candidate; break; fi
done
[[ -n "$py" ]] || echo "contact-sheet: no python3 with PIL: pictures at full size, no grid" >&2

# The smallest phone the game is laid out for, for the screens that are
# checked there by eye (the statistics' chart).
sizes+=(360x800)
declare -A only=([360x800]="statistics")

for size in "${sizes[@]}"; do
  listing="$work/list-$size.txt"
  : >"$listing"
  for screen in ${only[$size]:-${screens[@]}}; do
    printf '%s\n' "${!screen}" >"$work/$screen.txt"
    raw="$work/$screen-$size.png"
    rm -rf "$work/data"
    mkdir -p "$work/data"
    # The save file is Base64 of the record's JSON.
    if [[ -n "${stage[$screen]:-}" ]]; then base64 -w0 "${stage[$screen]}" >"$work/data/qzpp"; fi
    xvfb-run -a -s "-screen 0 1920x1400x24" \
      "$game" ${extra[$screen]:---lang en} --data-dir "$work/data" --seed 1 --window "$size" --renderer software \
      --script "$work/$screen.txt" --frames 2 --screenshot "$raw" >"$work/$screen-$size.log" 2>&1 ||
      { echo "contact-sheet: $screen at $size failed:" >&2; tail -5 "$work/$screen-$size.log" >&2; exit 1; }
    printf '%s\t%s\t%s\n' "$raw" "$out/desktop-$screen-$size.png" "${caption[$screen]}" >>"$listing"
  done
  if [[ -n "$py" ]]; then
    "$py" "$(dirname "$0")/contact_sheet_pack.py" "$listing" "$out/sheet-desktop-$size.png"
  else
    while IFS=$'\t' read -r raw png _; do cp "$raw" "$png"; done <"$listing"
  fi
  cut -f2 "$listing"
done

# The daily's result also on the smallest phone.
shoot() {  # SCREEN SIZE PNG
  printf '%s\n' "${!1}" >"$work/$1.txt"
  rm -rf "$work/data"
  mkdir -p "$work/data"
  xvfb-run -a -s "-screen 0 1920x1400x24" \
    "$game" --lang en --data-dir "$work/data" --seed 1 --window "$2" --renderer software \
    --script "$work/$1.txt" --frames 2 --screenshot "$work/$1-$2.png" >"$work/$1-$2.log" 2>&1 ||
    { echo "contact-sheet: $1 at $2 failed:" >&2; tail -5 "$work/$1-$2.log" >&2; exit 1; }
  if [[ -n "$py" ]]; then
    printf '%s\t%s\t%s\n' "$work/$1-$2.png" "$3" "${caption[$1]}" >"$work/list-$1-$2.txt"
    "$py" "$(dirname "$0")/contact_sheet_pack.py" "$work/list-$1-$2.txt" "$work/sheet-$1-$2.png"
  else
    cp "$work/$1-$2.png" "$3"
  fi
  echo "$3"
}
shoot daily 360x800 "$out/desktop-daily-360x800.png"
# The replay on the smallest phone too.
printf '%s\n' "$replay" >"$work/replay-small.txt"
rm -rf "$work/data"
mkdir -p "$work/data"
xvfb-run -a -s "-screen 0 1920x1400x24" \
  "$game" ${extra[replay]} --data-dir "$work/data" --seed 1 --window 360x800 --renderer software \
  --script "$work/replay-small.txt" --frames 2 --screenshot "$work/replay-360x800.png" >"$work/replay-small.log" 2>&1 ||
  { echo "contact-sheet: replay at 360x800 failed:" >&2; tail -5 "$work/replay-small.log" >&2; exit 1; }
if [[ -n "$py" ]]; then
  printf '%s\t%s\t%s\n' "$work/replay-360x800.png" "$out/desktop-replay-360x800.png" "${caption[replay]}" >"$work/list-small.txt"
  "$py" "$(dirname "$0")/contact_sheet_pack.py" "$work/list-small.txt" "$work/sheet-small.png"
else
  cp "$work/replay-360x800.png" "$out/desktop-replay-360x800.png"
fi
echo "$out/desktop-replay-360x800.png"
