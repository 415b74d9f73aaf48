#!/usr/bin/env bash
# Screenshots of the real program's steps 2, 3 (while converting) and 4 under Xvfb: three
# generated clips on its command line, driven with the keyboard and mouse (xdotool).
#   scripts/screenshot-steps.sh [OUTPUT_FOLDER]
# Writes step2-output.png, step3-converting.png and step4-converted.png. BUILD_DIR names the
# build folder (default: build); settings, presets and outputs go to a temporary folder.
# In another language the buttons' keys differ: NEXT_KEY and CONVERT_KEY give them
# (German: NEXT_KEY=alt+w CONVERT_KEY=alt+k).
set -euo pipefail

source "$(dirname "$0")/screenshot-common.sh"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Three clips; the longest keeps step 3 busy long enough to be seen converting.
clips=$work/home/Videos/Holiday
mkdir -p "$clips"
sources=("testsrc=size=320x240:rate=25:duration=6" "smptebars=size=320x240:rate=25:duration=4"
         "testsrc2=size=640x480:rate=25:duration=120")
names=("Arrival at the beach.flv" "Color bars.flv" "Harbour walk.flv")
lengths=(6 4 120)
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
xdotool mousemove --window "$window" 500 560
sleep 0.5
shoot "$window" step2-output.png

xdotool key "${CONVERT_KEY:-alt+c}"                          # convert
for _ in $(seq 300); do
    [ -s "$converted/Color bars.mp4" ] && break
    sleep 0.1
done
sleep 2                                                      # the long one is under way
shoot "$window" step3-converting.png

for _ in $(seq 1200); do
    [ -s "$converted/Harbour walk.mp4" ] && break
    sleep 0.1
done
sleep 2
# the first row selected: the player pane shows it
xdotool mousemove --window "$window" 120 104 click 1
xdotool mousemove --window "$window" 300 500
sleep 1.5
shoot "$window" step4-converted.png
INNER

xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" \
    bash "$work/shoot.sh" "$program" "$output" "$work/program.log" "$converted" "${files[@]}"
ls "$output"/step[234]-*.png
