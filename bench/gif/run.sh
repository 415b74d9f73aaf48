#!/usr/bin/env bash
# GIF benchmark: the engine's GIF against the ffmpeg program's two-pass palette
# (palettegen/paletteuse) at the same picture size and frame rate.
#   bench/gif/run.sh [BUILD_DIR]        (default: build)
# Converts a generated 10 s 640x360 clip to a 480x270 GIF at 10 frames per second (median
# of 3 runs each) and reports the size ratio engine/ffmpeg and the time ratio (targets:
# both at most 1.2), and the peak memory of each. The CPU time ratio is printed too: on a
# shared machine it is steadier than the wall time.
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
cd "$(dirname "$0")/../.."
cmake --build "$build" --target vexoencoder vexoencoder_bench >/dev/null
driver="$build/tests/vexoencoder_bench"
export MORVANE_BIN_DIR="$build/bin"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clip="$work/clip.mp4"
ffmpeg -v error -y -f lavfi -i testsrc2=size=640x360:rate=25:duration=10 \
    -c:v libx264 -preset veryfast "$clip"

now() { date +%s%N; }
median() { sort -n | sed -n "$(( ($1 + 1) / 2 ))p"; }

engine_times=() ffmpeg_times=() engine_cpu=() ffmpeg_cpu=() engine_mem=() ffmpeg_mem=()
for run in 1 2 3; do
    start=$(now)
    /usr/bin/time -f '%M %U %S' -o "$work/usage" "$driver" convert \
        " encoder -i \"$clip\" -f gif -pix_fmt rgb24 -s 480x270 -r 10/1 -y \"$work/engine.gif\""
    engine_times+=($(( $(now) - start )))
    read -r mem user sys <"$work/usage"
    engine_mem+=("$mem")
    engine_cpu+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { print (u + s) * 1000 }')")
    start=$(now)
    /usr/bin/time -f '%M %U %S' -o "$work/usage" ffmpeg -v error -nostdin -y -i "$clip" \
        -vf "fps=10,scale=480:270,split[a][b];[a]palettegen[p];[b][p]paletteuse" \
        "$work/ffmpeg.gif"
    ffmpeg_times+=($(( $(now) - start )))
    read -r mem user sys <"$work/usage"
    ffmpeg_mem+=("$mem")
    ffmpeg_cpu+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { print (u + s) * 1000 }')")
done
te=$(printf '%s\n' "${engine_times[@]}" | median 3)
tf=$(printf '%s\n' "${ffmpeg_times[@]}" | median 3)
ce=$(printf '%s\n' "${engine_cpu[@]}" | median 3)
cf=$(printf '%s\n' "${ffmpeg_cpu[@]}" | median 3)
me=$(printf '%s\n' "${engine_mem[@]}" | median 3)
mf=$(printf '%s\n' "${ffmpeg_mem[@]}" | median 3)
se=$(stat -c %s "$work/engine.gif")
sf=$(stat -c %s "$work/ffmpeg.gif")
printf '%-10s %10s %10s %6s %8s %8s %6s %6s %9s %9s\n' clip engine_B ffmpeg_B size \
    engine_s ffmpeg_s time cpu engine_KB ffmpeg_KB
awk -v se="$se" -v sf="$sf" -v te="$te" -v tf="$tf" -v ce="$ce" -v cf="$cf" -v me="$me" \
    -v mf="$mf" 'BEGIN { printf "%-10s %10d %10d %6.2f %8.2f %8.2f %6.2f %6.2f %9d %9d\n",
        "10s 480x270", se, sf, se/sf, te/1e9, tf/1e9, te/tf, ce/cf, me, mf }'
