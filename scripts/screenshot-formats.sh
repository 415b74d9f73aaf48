#!/usr/bin/env bash
# Screenshot of the real program's Step 2 with the Videos tab on the current formats (MKV
# chosen) under Xvfb: one generated clip on its command line, driven with xdotool.
#   scripts/screenshot-formats.sh [OUTPUT_FOLDER]
# Writes step2-formats.png. BUILD_DIR names the build folder (default: build); settings,
# presets and outputs go to a temporary folder.
set -euo pipefail

source "$(dirname "$0")/screenshot-common.sh"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Zembrin" && chmod 700 "$XDG_RUNTIME_DIR"
# The last choice was the Videos tab (3, after Favorites) with MKV (format 8 of the group) with its default preset.
cat > "$XDG_CONFIG_HOME/Zembrin/Morvane.conf" <<'CONF'
[Recent]
Group=3
Format=8
Preset=1
CONF

clip=$HOME/Videos/Film.mkv
mkdir -p "$(dirname "$clip")"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=640x360:rate=25:duration=3" \
    -f lavfi -i "sine=frequency=440:duration=3" -c:v libx264 -c:a aac "$clip"

cat > "$work/shoot.sh" <<'INNER'
set -euo pipefail
program=$1 output=$2 log=$3
shift 3
QT_QPA_PLATFORM=xcb "$program" "$@" > "$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name '^Morvane$' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if (( WIDTH > 300 )); then window=$id; break 2; fi
    done
    sleep 0.1
done
[ -n "$window" ] || { echo "no Morvane window" >&2; exit 1; }
xdotool windowfocus --sync "$window"
sleep 2
xdotool key alt+n                                            # to step 2
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$window")"
scrot --overwrite --autoselect "$X,$Y,$WIDTH,$HEIGHT" "$output/step2-formats.png"
INNER

xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" \
    bash "$work/shoot.sh" "$program" "$output" "$work/program.log" "$clip"
ls "$output"/step2-formats.png
