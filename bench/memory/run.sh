#!/usr/bin/env bash
# Memory over long batches: morvane-cli's peak memory (maximum resident set size) converting
# 20 and 200 short files in one run. A batch that keeps something per file grows with the
# count; the target is a peak on 200 files within 10 % of the peak on 20.
#   bench/memory/run.sh [BUILD_DIR]        (default: build)
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
cd "$(dirname "$0")/../.."
cmake --build "$build" --target morvane-cli vexoencoder >/dev/null
cli="$build/bin/morvane-cli"
command -v /usr/bin/time >/dev/null || { echo "needs GNU time (/usr/bin/time)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A 2-second 320x240 clip with sound, in 200 copies.
ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=2 \
    -f lavfi -i sine=sample_rate=44100:duration=2 -c:v libx264 -preset ultrafast -c:a aac \
    "$work/clip.mp4"
mkdir -p "$work/in20" "$work/in200"
for n in $(seq -w 1 200); do
    cp "$work/clip.mp4" "$work/in200/clip$n.mp4"
    [[ $((10#$n)) -le 20 ]] && cp "$work/clip.mp4" "$work/in20/clip$n.mp4"
done

peak() { # FOLDER -> peak resident memory in KB
    local out="$work/out-$(basename "$1")"
    rm -rf "$out"
    /usr/bin/time -f '%M' -o "$work/rss" "$cli" -f FLV -o "$out" "$1" >/dev/null 2>&1
    cat "$work/rss"
}

p20=$(peak "$work/in20")
p200=$(peak "$work/in200")
echo "peak memory, 20 files:  $((p20 / 1024)) MB ($p20 KB)"
echo "peak memory, 200 files: $((p200 / 1024)) MB ($p200 KB)"
awk -v a="$p20" -v b="$p200" 'BEGIN { r = b / a; printf "ratio 200/20: %.3f (target at most 1.10) %s\n", r, (r <= 1.10 ? "OK" : "OVER") }'
