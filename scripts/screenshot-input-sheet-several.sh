#!/usr/bin/env bash
# Screenshots of the input settings sheet over three files at once, in a real X server:
# makes three letterboxed clips (the last one shorter) with ffmpeg, then runs the harness
# under Xvfb, which saves the Metadata, Clip and Video pages into OUT_DIR. The titles and
# the clip ends differ and show "several values"; the rest is shared.
#   scripts/screenshot-input-sheet-several.sh [OUT_DIR]
# BUILD_DIR names the build folder (default: build; build the target input_sheet_harness
# first). Settings and media go to a temporary folder.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
output=$(realpath -m "${1:-shots}")
harness=$build/tests/input_sheet_harness

if [[ ! -x $harness ]]; then
    echo "No $harness: build the target input_sheet_harness first." >&2
    exit 1
fi
for tool in xvfb-run ffmpeg; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done
mkdir -p "$output"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
export MORVANE_BIN_DIR=$build/bin
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

clips=()
for entry in dawn:10 noon:10 dusk:6; do
    name=${entry%%:*} seconds=${entry##*:}
    clip=$work/harbour-$name.mkv
    ffmpeg -v error -f lavfi -i "testsrc2=size=544x304:rate=25:duration=$seconds" \
        -f lavfi -i "sine=frequency=440:duration=$seconds" \
        -vf pad=640:368:48:32:black -c:v mpeg4 -q:v 3 -c:a aac "$clip"
    clips+=("$clip")
done

xvfb-run -a --server-args="-screen 0 1280x1024x24" \
    env QT_QPA_PLATFORM=xcb "$harness" --clip "${clips[0]}" --out "$output" \
    --more "${clips[1]}" --more "${clips[2]}"
