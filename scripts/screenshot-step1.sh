#!/usr/bin/env bash
# Screenshots of the real program on its first step under Xvfb: five generated clips on
# its command line, at the wizard's default size.
#   scripts/screenshot-step1.sh [OUTPUT_FOLDER]
# Writes step1-list.png (the five rows), step1-player.png (the first row previewed in the
# player pane) and step1-add-folder.png (the Add Folder dialog). BUILD_DIR names the build
# folder (default: build); settings and presets go to a temporary folder.
set -euo pipefail

source "$(dirname "$0")/screenshot-common.sh"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Five clips of different lengths and pictures, with sound.
clips=$work/Videos/Holiday
mkdir -p "$clips"
sources=(
    "testsrc=size=320x240:rate=25:duration=12"
    "smptebars=size=320x240:rate=25:duration=8"
    "testsrc2=size=320x240:rate=25:duration=95"
    "mandelbrot=size=320x240:rate=25"
    "rgbtestsrc=size=320x240:rate=25:duration=3"
)
names=("Arrival at the beach.flv" "Color bars.flv" "Harbour walk.flv" "Fractal zoom.flv"
       "Test pattern.flv")
lengths=(12 8 95 20 3)
files=()
for index in "${!sources[@]}"; do
    file=$clips/${names[$index]}
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "${sources[$index]}" \
        -f lavfi -i "sine=frequency=440:duration=${lengths[$index]}" \
        -t "${lengths[$index]}" -c:v flv1 -q:v 4 -c:a aac "$file"
    files+=("$file")
done

# Inside the X server: start the program, wait for its window, take the pictures.
cat > "$work/shoot.sh" <<'INNER'
set -euo pipefail
program=$1 output=$2 log=$3
shift 3
QT_QPA_PLATFORM=xcb "$program" "$@" > "$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

# the visible top-level window of that title (Qt keeps small hidden helpers of the same)
find_window() {
    local title=$1 id
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$id")"
            if (( WIDTH > 100 )); then
                echo "$id"
                return
            fi
        done
        sleep 0.1
    done
    echo "no window '$title'" >&2
    return 1
}
shoot() {
    local target=$1 name=$2
    eval "$(xdotool getwindowgeometry --shell "$target")"
    scrot --overwrite --autoselect "$X,$Y,$WIDTH,$HEIGHT" "$output/$name"
}

window=$(find_window Morvane)
# let the five rows be probed and painted
sleep 3
shoot "$window" step1-list.png

# the first row, previewed: a double click on it plays it in the player pane
xdotool mousemove --window "$window" 120 119 click --repeat 2 --delay 80 1
xdotool mousemove --window "$window" 300 400
sleep 2.5
shoot "$window" step1-player.png

# Add Folder (Shift+Insert) while the preview goes on
xdotool key shift+Insert
dialog=$(find_window "Add Folder")
sleep 0.5
shoot "$dialog" step1-add-folder.png
xdotool key Escape
INNER

xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" \
    bash "$work/shoot.sh" "$program" "$output" "$work/program.log" "${files[@]}"
ls "$output"/step1-*.png
