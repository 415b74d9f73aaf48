#!/usr/bin/env bash
# Adding benchmark: adds 1,000 small video files as the input list does (capability query
# and probe of each file, each call with the engine reload) and reports the median cost per
# file (target under 5 ms). The CPU time per file is printed too: on a machine shared with
# other work it is steadier than the wall time.
#   bench/adding/run.sh [BUILD_DIR]        (default: build)
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
cd "$(dirname "$0")/../.."
cmake --build "$build" --target vexoencoder cli_adding_bench >/dev/null
driver="$build/tests/cli_adding_bench"
export MORVANE_BIN_DIR="$build/bin"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Four kinds of small clip (3 s, 320x240, with sound), 250 copies of each.
ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=3 \
    -f lavfi -i sine=sample_rate=44100:duration=3 -c:v flv1 -c:a libmp3lame "$work/clip.flv"
ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=3 \
    -f lavfi -i sine=sample_rate=44100:duration=3 -c:v libx264 -preset ultrafast -c:a aac \
    "$work/clip.mp4"
ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=3 \
    -f lavfi -i sine=sample_rate=44100:duration=3 -c:v mpeg4 -c:a libmp3lame "$work/clip.avi"
ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=3 \
    -f lavfi -i sine=sample_rate=44100:duration=3 -c:v libx264 -preset ultrafast -c:a aac \
    "$work/clip.mkv"
mkdir "$work/files"
for n in $(seq -w 1 250); do
    for ext in flv mp4 avi mkv; do
        cp "$work/clip.$ext" "$work/files/clip$n.$ext"
    done
done

read -r median_us count total_ms cpu_us < <("$driver" "$work/files")
awk -v us="$median_us" -v n="$count" -v ms="$total_ms" -v cpu="$cpu_us" 'BEGIN {
    printf "adding %d small video files (caps + probe, reload per call): median %.2f ms per file, total %.2f s, CPU %.2f ms per file (target: median under 5 ms)\n", n, us / 1000, ms / 1000, cpu / 1000
    exit (us < 5000 ? 0 : 1)
}'
