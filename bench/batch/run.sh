#!/usr/bin/env bash
# Batch benchmark: 8 generated 6-second 640x360 clips converted to FLV and to Apple iPod
# H.264 by morvane-cli one file at a time (-j 1) and several at once (-j auto), against the
# ffmpeg program one file after another and N at a time (xargs -P $(nproc)), same
# parameters. Prints the wall times and the ratios; targets on a quiet 2-core machine:
# -j auto <= 0.6 of ffmpeg one at a time and <= 0.9 of ffmpeg N at a time for FLV, and
# -j auto never more than 5 % slower than -j 1 on either format.
#   bench/batch/run.sh [BUILD_DIR]        (default: build)
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
cd "$(dirname "$0")/../.."
cmake --build "$build" --target vexoencoder morvane-cli >/dev/null
cli="$build/bin/morvane-cli"
cores=$(nproc)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A private settings and preset store, so the user's own are neither read nor written.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$work/in"
ffmpeg -v error -y -f lavfi -i testsrc=size=640x360:rate=25:duration=6 \
    -f lavfi -i sine=frequency=440:sample_rate=44100:duration=6 -ac 2 \
    -c:v libx264 -preset veryfast -c:a aac "$work/clip.mp4"
for n in 1 2 3 4 5 6 7 8; do
    cp "$work/clip.mp4" "$work/in/clip$n.mp4"
done

# name | morvane-cli format and preset | ffmpeg options (the preset's values) | extension
formats=(
    "FLV|FLV|Medium Quality|-f flv -c:v flv -r 25 -b:v 400000 -c:a libmp3lame -ac 2 -ar 44100 -b:a 96000|flv"
    "iPod H.264|Apple iPod - H.264|Auto|-f mp4 -c:v libx264 -s 320x240 -r 25 -b:v 572000 -c:a aac -ac 2 -ar 44100 -b:a 128000|mp4"
)

now() { date +%s%N; }
seconds() { awk -v ns="$1" 'BEGIN { printf "%.2f", ns / 1e9 }'; }

printf '%-11s %8s %8s %9s %9s %10s %10s %9s\n' format "-j 1" "-j auto" "ffmpeg 1" \
    "ffmpeg $cores" "auto/ff1" "auto/ffN" "auto/j1"
status=0
for entry in "${formats[@]}"; do
    IFS='|' read -r name format preset theirs ext <<<"$entry"
    rm -rf "$work/out"
    start=$(now)
    "$cli" -j 1 -f "$format" -p "$preset" --overwrite -o "$work/out/j1" "$work/in" >/dev/null
    j1=$(( $(now) - start ))
    start=$(now)
    "$cli" -j auto -f "$format" -p "$preset" --overwrite -o "$work/out/auto" "$work/in" >/dev/null
    auto=$(( $(now) - start ))
    mkdir -p "$work/out/ff1" "$work/out/ffn"
    start=$(now)
    for input in "$work"/in/*.mp4; do
        base=$(basename "$input" .mp4)
        # shellcheck disable=SC2086
        ffmpeg -v error -nostdin -y -i "$input" $theirs "$work/out/ff1/$base.$ext"
    done
    ff1=$(( $(now) - start ))
    start=$(now)
    # shellcheck disable=SC2016
    printf '%s\n' "$work"/in/*.mp4 | xargs -P "$cores" -I{} sh -c \
        'ffmpeg -v error -nostdin -y -i "$1" $2 "$3/$(basename "$1" .mp4).$4"' \
        sh {} "$theirs" "$work/out/ffn" "$ext"
    ffn=$(( $(now) - start ))
    for folder in j1 auto ff1 ffn; do
        count=$(find "$work/out/$folder" -name "*.$ext" | wc -l)
        [ "$count" -eq 8 ] || { echo "$name: $folder made $count files, not 8" >&2; status=1; }
    done
    awk -v n="$name" -v j1="$j1" -v a="$auto" -v f1="$ff1" -v fn="$ffn" 'BEGIN {
        printf "%-11s %8.2f %8.2f %9.2f %9.2f %10.2f %10.2f %9.2f\n",
               n, j1/1e9, a/1e9, f1/1e9, fn/1e9, a/f1, a/fn, a/j1 }'
done
echo "targets (quiet 2-core machine): FLV auto/ff1 <= 0.60, FLV auto/ffN <= 0.90, auto/j1 <= 1.05"
exit $status
