#!/usr/bin/env bash
# Screenshots of Step 2 with the predicted output size under Xvfb: the real program with
# three generated clips on its command line, once with a bit-rate preset (FLV) and once
# with a format that keeps a constant quality (GIF), where no honest prediction exists.
#   scripts/screenshot-step2-size.sh [OUTPUT_FOLDER]
# Writes step2-size-flv.png and step2-size-gif.png. BUILD_DIR names the build folder
# (default: build); settings and presets go to a temporary folder.
set -euo pipefail

source "$(dirname "$0")/screenshot-common.sh"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

clips=$work/home/Videos/Holiday
mkdir -p "$clips"
names=("Arrival at the beach.mp4" "Color bars.mp4" "Harbour walk.mp4")
lengths=(95 40 310)
files=()
for index in "${!names[@]}"; do
    file=$clips/${names[$index]}
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=320x240:rate=5:duration=${lengths[$index]}" \
        -f lavfi -i "sine=frequency=440:duration=${lengths[$index]}" -c:v mpeg4 -q:v 20 -c:a aac -b:a 32k \
        "$file"
    files+=("$file")
done

cat > "$work/shoot.sh" <<'INNER'
set -euo pipefail
program=$1 output=$2 log=$3 name=$4
shift 4
QT_QPA_PLATFORM=xcb "$program" "$@" > "$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Morvane$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.1
done
xdotool windowfocus --sync "$window"
sleep 2
xdotool key alt+n                                            # to step 2
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
scrot --overwrite --autoselect "$X,$Y,$WIDTH,$HEIGHT" "$output/$name"
INNER

# Settings that open Step 2 on a tab, format and preset: (group tab, format, preset).
shoot() {
    local name=$1 group=$2 format=$3
    mkdir -p "$XDG_CONFIG_HOME/Zembrin"
    printf '[Recent]\nGroup=%s\nFormat=%s\nPreset=0\n' "$group" "$format" \
        > "$XDG_CONFIG_HOME/Zembrin/Morvane.conf"
    xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" \
        bash "$work/shoot.sh" "$program" "$output" "$work/program.log" "$name" "${files[@]}"
}
shoot step2-size-flv.png 2 0
shoot step2-size-gif.png 3 7
ls "$output"/step2-size-*.png
