#!/usr/bin/env bash
# Screenshot of the real program's step 3 with its batch paused, under Xvfb: two generated
# clips on its command line, converted until the long one is under way, then paused with
# the Pause button (xdotool).
#   scripts/screenshot-step3-paused.sh [OUTPUT_FOLDER]
# Writes step3-paused.png. BUILD_DIR names the build folder (default: build); settings,
# presets and outputs go to a temporary folder. In another language the buttons' keys
# differ: NEXT_KEY, CONVERT_KEY and PAUSE_KEY give them.
set -euo pipefail

source "$(dirname "$0")/screenshot-common.sh"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# A short clip that is done before the pause, and a long one that is paused midway.
clips=$work/home/Videos/Holiday
mkdir -p "$clips"
sources=("smptebars=size=320x240:rate=25:duration=4" "testsrc2=size=640x480:rate=25:duration=120")
names=("Color bars.flv" "Harbour walk.flv")
lengths=(4 120)
files=()
for index in "${!sources[@]}"; do
    file=$clips/${names[$index]}
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "${sources[$index]}" \
        -f lavfi -i "sine=frequency=440:duration=${lengths[$index]}" \
        -t "${lengths[$index]}" -c:v flv1 -q:v 4 -c:a aac "$file"
    files+=("$file")
done
converted=$work/home/Videos/Converted

cat > "$work/shoot.sh" <<'INNER'
set -euo pipefail
program=$1 output=$2 log=$3 converted=$4
shift 4
QT_QPA_PLATFORM=xcb "$program" "$@" > "$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

source "$SCREENSHOT_XDO"

window=$(find_window '^Morvane$')
xdotool windowfocus --sync "$window"
sleep 2
xdotool key "${NEXT_KEY:-alt+n}"                             # to step 2
sleep 0.5
xdotool mousemove --window "$window" 300 102 click --repeat 3 1 # the output folder box
xdotool key ctrl+a
xdotool type --delay 5 "$converted"
xdotool key "${CONVERT_KEY:-alt+c}"                          # convert
for _ in $(seq 300); do
    [ -s "$converted/Color bars.mp4" ] && break
    sleep 0.1
done
sleep 3                                                      # the long one is under way
xdotool key "${PAUSE_KEY:-alt+p}"                            # pause
sleep 1.5
xdotool mousemove --window "$window" 500 560
shoot "$window" step3-paused.png
INNER

xvfb-run -a --server-args="-screen 0 1280x800x24" \
    bash "$work/shoot.sh" "$program" "$output" "$work/program.log" "$converted" "${files[@]}"
ls "$output"/step3-paused.png
