#!/usr/bin/env bash
# Screenshots of the real program under Xvfb: Step 2 with the Devices list open, Step 4
# with a failed row and its reason, and the window grown to the whole screen.
#   scripts/screenshot-window.sh [OUTPUT_FOLDER]
# Writes step2-devices.png, step4-failed-row.png and window-maximised.png. BUILD_DIR names
# the build folder (default: build); settings, presets and outputs go to a temporary folder.
set -euo pipefail

source "$(dirname "$0")/screenshot-common.sh"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

clips=$work/home/Videos/Holiday
mkdir -p "$clips"
files=()
for name in "Arrival at the beach" "Color bars" "A walk along the harbour on a windy afternoon in late October"; do
    file=$clips/$name.flv
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=320x240:rate=25:duration=2" \
        -f lavfi -i "sine=frequency=440:duration=2" -c:v flv1 -q:v 4 -c:a aac "$file"
    files+=("$file")
done
converted=$work/home/Videos/Converted
# a folder where one output should go: that row fails and says why
mkdir -p "$converted/Color bars.mp4"

cat > "$work/shoot.sh" <<'INNER'
set -euo pipefail
program=$1 output=$2 log=$3 converted=$4
shift 4
QT_QPA_PLATFORM=xcb "$program" "$@" > "$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

source "$SCREENSHOT_XDO"
shoot_screen() {
    scrot --overwrite "$output/$1"
}

window=$(find_window '^Morvane$')
xdotool windowfocus --sync "$window"
sleep 2
xdotool key alt+n                                            # to step 2
sleep 0.5
xdotool key alt+f ctrl+a
xdotool type --delay 5 "$converted"
xdotool key alt+o                                            # Overwrite existing files
sleep 0.3
# the first click may only close the folder box's completion list
for _ in 1 2; do
    xdotool mousemove --window "$window" "${DEVICES_X:-147}" "${DEVICES_Y:-181}" click 1  # the Devices tab
    sleep 0.5
done
xdotool mousemove --window "$window" "${FORMATS_X:-300}" "${FORMATS_Y:-209}" click 1 # its list
sleep 1
shoot_screen step2-devices.png
xdotool key Escape
sleep 0.3
xdotool key alt+c                                            # convert
for _ in $(seq 300); do
    [ -s "$converted/Arrival at the beach${EXTENSION:-.mp4}" ] && [ -s "$converted/A walk along the harbour on a windy afternoon in late October${EXTENSION:-.mp4}" ] && break
    sleep 0.1
done
sleep 5                                                      # the run ends by itself
xdotool mousemove --window "$window" 200 126 click 1        # the failed row
xdotool mousemove --window "$window" 260 128
sleep 2.5                                                    # its tooltip
shoot "$window" step4-failed-row.png
xdotool windowmove "$window" 0 0 windowsize "$window" 1280 800
sleep 1.5
shoot_screen window-maximised.png
INNER

xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" \
    bash "$work/shoot.sh" "$program" "$output" "$work/program.log" "$converted" "${files[@]}"
ls "$output"/*.png
