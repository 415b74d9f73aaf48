#!/usr/bin/env bash
# Screenshot of the real program under Xvfb: the question at start-up that offers the list
# of last time back (twelve files, three of them converted before the program ended).
#   scripts/screenshot-restore.sh [OUTPUT_FOLDER]
# Writes restore-question.png. BUILD_DIR names the build folder (default: build); settings
# and the saved list go to a temporary folder.
set -euo pipefail

source "$(dirname "$0")/screenshot-common.sh"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

clips=$work/home/Videos/Holiday
converted=$work/home/Videos/Converted
mkdir -p "$clips" "$converted"
rows=()
for number in $(seq -w 1 12); do
    file="$clips/Clip $number.flv"
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=160x120:rate=25:duration=1" \
        -c:v flv1 "$file"
    if (( 10#$number <= 3 )); then
        touch "$converted/Clip $number.mp4"
        rows+=("{\"input\": \"$file\", \"done\": true, \"output\": \"$converted/Clip $number.mp4\"}")
    else
        rows+=("{\"input\": \"$file\"}")
    fi
done
mkdir -p "$XDG_CONFIG_HOME/Zembrin"
(IFS=,; printf '{"format": "morvane-input-list", "version": 1, "rows": [%s]}\n' "${rows[*]}") \
    > "$XDG_CONFIG_HOME/Zembrin/Morvane-list.json"

cat > "$work/shoot.sh" <<'INNER'
set -euo pipefail
program=$1 output=$2 log=$3
QT_QPA_PLATFORM=xcb "$program" > "$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
box=
for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --name '^Morvane$' 2>/dev/null | head -n 1 || true)
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || { echo "no question" >&2; exit 1; }
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$box")"
scrot --overwrite --autoselect "$X,$Y,$WIDTH,$HEIGHT" "$output/restore-question.png"
INNER

xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" \
    bash "$work/shoot.sh" "$program" "$output" "$work/program.log"
ls "$output"/restore-question.png
