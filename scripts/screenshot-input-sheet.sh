#!/usr/bin/env bash
# Screenshots of the input settings sheet (its five pages) and of the crop dialog on a real
# frame with its tracker, in a real X server: makes a letterboxed clip with two audio
# streams and a replacement audio file with ffmpeg, then runs the harness under Xvfb,
# which saves one PNG per window state into OUT_DIR.
#   scripts/screenshot-input-sheet.sh [OUT_DIR]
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

clip=$work/harbour.mkv
ffmpeg -v error -f lavfi -i testsrc2=size=544x304:rate=25:duration=10 \
    -f lavfi -i sine=frequency=440:duration=10 -f lavfi -i sine=frequency=660:duration=10 \
    -map 0 -map 1 -map 2 -vf pad=640:368:48:32:black -c:v mpeg4 -q:v 3 -c:a aac "$clip"
audio=$work/narration.m4a
ffmpeg -v error -f lavfi -i sine=frequency=330:duration=10 -c:a aac "$audio"

xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
    env QT_QPA_PLATFORM=xcb "$harness" --clip "$clip" --audio "$audio" --out "$output"
