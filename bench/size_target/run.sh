#!/usr/bin/env bash
# Size target benchmark: what fitting a clip into a size limit costs and how well it fits.
#   bench/size_target/run.sh [BUILD_DIR]        (default: build)
# Converts a generated 20 s 640x480 clip (noise, so the encoders spend the rates they are
# given) with morvane-cli, once without a limit and once limited to 1,000 KB, for three
# formats. Prints the wall times, the time ratio limited/unlimited (extra attempts cost
# time; 1.0 means the first attempt fitted, about 2.0 one corrected attempt), the size
# reached as a share of the limit (target: 85 to 100 %) and the length kept (target: the
# whole 20 s), and the time morvane-cli --print-ffmpeg takes for 20 files.
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
cd "$(dirname "$0")/../.."
cmake --build "$build" --target morvane-cli vexoencoder >/dev/null
cli="$build/bin/morvane-cli"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"
clip="$work/clip.mp4"
ffmpeg -v error -y -f lavfi -i testsrc=size=640x480:rate=25:duration=20,noise=alls=24:allf=t \
    -f lavfi -i sine=frequency=440:sample_rate=44100:duration=20 -ac 2 \
    -c:v mpeg4 -q:v 3 -c:a aac -shortest "$clip"

now() { date +%s%N; }
limit_kb=1000

printf '%-22s %9s %9s %6s %9s %7s %8s\n' format plain_s limited_s ratio size_KB of_lim% length_s
for format in "FLV" "WMV" "MP4"; do
    rm -rf "$work/out"
    start=$(now)
    "$cli" -f "$format" -o "$work/out/plain" --overwrite "$clip" >/dev/null
    plain=$(( $(now) - start ))
    start=$(now)
    "$cli" -f "$format" -o "$work/out/limited" --overwrite --size-limit "$limit_kb" "$clip" >/dev/null
    limited=$(( $(now) - start ))
    file=$(find "$work/out/limited" -type f | head -n 1)
    bytes=$(stat -c %s "$file")
    length=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$file")
    awk -v f="$format" -v p="$plain" -v l="$limited" -v b="$bytes" -v k="$limit_kb" -v d="$length" \
        'BEGIN { printf "%-22s %9.2f %9.2f %6.2f %9.0f %7.1f %8.2f\n", f, p / 1e9, l / 1e9, l / p,
                 b / 1024, 100 * b / (k * 1024), d }'
done

# --print-ffmpeg converts nothing: its cost is probing the inputs.
mkdir -p "$work/many"
for i in $(seq 1 20); do cp "$clip" "$work/many/clip $i.mp4"; done
start=$(now)
"$cli" --print-ffmpeg -f FLV -o "$work/out/print" --filter "*.mp4" "$work/many" >/dev/null
printed=$(( $(now) - start ))
awk -v t="$printed" 'BEGIN { printf "print-ffmpeg for 20 files: %.2f s (%.0f ms per file)\n", t / 1e9, t / 2e7 }'
