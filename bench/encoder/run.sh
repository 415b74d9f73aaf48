#!/usr/bin/env bash
# Encoder engine benchmark: the engine against the ffmpeg program with the same parameters.
#   bench/encoder/run.sh [BUILD_DIR]        (default: build)
# Converts a generated 20 s 1280x720 clip with three presets (median of 3 runs each),
# reports the time ratio engine/ffmpeg (target <= 1.0), the output sizes (within 5 %), the
# peak memory of a conversion (within 10 % of ffmpeg's), and the median cost of one
# reload + probe of a small file (target under 5 ms). The CPU time (user + system) ratio is
# printed too: on a machine shared with other work it is steadier than the wall time.
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
cd "$(dirname "$0")/../.."
cmake --build "$build" --target vexoencoder vexoencoder_bench >/dev/null
driver="$build/tests/vexoencoder_bench"
export MORVANE_BIN_DIR="$build/bin"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clip="$work/clip.mp4"
small="$work/small.flv"
ffmpeg -v error -y -f lavfi -i testsrc=size=1280x720:rate=25:duration=20 \
    -f lavfi -i sine=frequency=440:sample_rate=48000:duration=20 -ac 2 \
    -c:v libx264 -preset veryfast -c:a aac "$clip"
ffmpeg -v error -y -f lavfi -i testsrc=size=640x480:rate=25:duration=3 \
    -f lavfi -i sine=sample_rate=48000:duration=3 -ac 2 -c:v flv1 -c:a libmp3lame "$small"

# name | engine options | ffmpeg options | extension
presets=(
    "Apple iPod - H.264 Auto|-f mp4 -vcodec libx264 -s 320x240 -r 25/1 -b 572000 -acodec libfaac -ac 2 -ar 44100 -ab 128000|-f mp4 -c:v libx264 -s 320x240 -r 25/1 -b:v 572000 -c:a aac -ac 2 -ar 44100 -b:a 128000|mp4"
    "MP4 MPEG-4 Format|-f mp4 -vcodec mpeg4 -s 1280x720 -r 25/1 -b 2500000 -acodec libfaac -ac 2 -ar 44100 -ab 128000|-f mp4 -c:v mpeg4 -s 1280x720 -r 25/1 -b:v 2500000 -c:a aac -ac 2 -ar 44100 -b:a 128000|mp4"
    "FLV Medium Quality|-f flv -vcodec flv -s 1280x720 -r 25/1 -b 400000 -acodec libmp3lame -ac 2 -ar 22050 -ab 96000|-f flv -c:v flv -s 1280x720 -r 25/1 -b:v 400000 -c:a libmp3lame -ac 2 -ar 22050 -b:a 96000|flv"
)

now() { date +%s%N; }
median() { sort -n | sed -n "$(( ($1 + 1) / 2 ))p"; }

printf '%-24s %8s %8s %6s %6s %10s %10s %6s %9s %9s %6s\n' preset engine_s ffmpeg_s ratio \
    cpu engine_B ffmpeg_B size% engine_KB ffmpeg_KB mem%
for entry in "${presets[@]}"; do
    IFS='|' read -r name ours theirs ext <<<"$entry"
    out_engine="$work/engine.$ext"
    out_ffmpeg="$work/ffmpeg.$ext"
    engine_times=() ffmpeg_times=() engine_mem=() ffmpeg_mem=() engine_cpu=() ffmpeg_cpu=()
    for run in 1 2 3; do
        start=$(now)
        /usr/bin/time -f '%M %U %S' -o "$work/mem" "$driver" convert \
            " encoder -i \"$clip\" $ours -y \"$out_engine\""
        engine_times+=($(( $(now) - start )))
        read -r mem user sys <"$work/mem"
        engine_mem+=("$mem")
        engine_cpu+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { print (u + s) * 1000 }')")
        start=$(now)
        # shellcheck disable=SC2086
        /usr/bin/time -f '%M %U %S' -o "$work/mem" ffmpeg -v error -nostdin -y -i "$clip" $theirs \
            "$out_ffmpeg"
        ffmpeg_times+=($(( $(now) - start )))
        read -r mem user sys <"$work/mem"
        ffmpeg_mem+=("$mem")
        ffmpeg_cpu+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { print (u + s) * 1000 }')")
    done
    te=$(printf '%s\n' "${engine_times[@]}" | median 3)
    tf=$(printf '%s\n' "${ffmpeg_times[@]}" | median 3)
    me=$(printf '%s\n' "${engine_mem[@]}" | median 3)
    mf=$(printf '%s\n' "${ffmpeg_mem[@]}" | median 3)
    ce=$(printf '%s\n' "${engine_cpu[@]}" | median 3)
    cf=$(printf '%s\n' "${ffmpeg_cpu[@]}" | median 3)
    se=$(stat -c %s "$out_engine")
    sf=$(stat -c %s "$out_ffmpeg")
    awk -v n="$name" -v te="$te" -v tf="$tf" -v ce="$ce" -v cf="$cf" -v se="$se" -v sf="$sf" \
        -v me="$me" -v mf="$mf" \
        'BEGIN { printf "%-24s %8.2f %8.2f %6.2f %6.2f %10d %10d %+6.1f %9d %9d %+6.1f\n",
                 n, te/1e9, tf/1e9, te/tf, ce/cf, se, sf, (se-sf)*100/sf, me, mf, (me-mf)*100/mf }'
done

median_us=$("$driver" reload-probe "$small" 200)
awk -v us="$median_us" 'BEGIN { printf "reload + probe of a small file: median %.2f ms (200 rounds)\n", us/1000 }'
