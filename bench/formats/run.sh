#!/usr/bin/env bash
# Formats of today's files: speed and quality of the current formats.
#   bench/formats/run.sh [BUILD_DIR]        (default: build)
# 1. Converts a generated 12 s 1920x1080 clip (25 fps, stereo, a text subtitle track) with
#    the default preset of every current format through morvane-cli and prints the speed
#    as a multiple of real time (target >= 1.0 on a two-core machine).
# 2. Encodes the same clip through the engine at the same bit rate (3 Mbit/s, 1080p) with
#    H.264 and with H.265, AV1 and VP9, and prints size, speed, PSNR and SSIM of each
#    against the source, and each codec's PSNR minus H.264's (target >= 0).
# Beside the wall-clock speed each table gives "cpu_x", an estimate from the CPU time (user +
# sys) of the converting process: clip seconds / (cpu seconds / 2), the multiple of real time
# on an otherwise idle two-core machine. It holds when the encoder keeps both cores busy, and
# stays meaningful when other jobs load the machine and make the wall clock meaningless.
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
cd "$(dirname "$0")/../.."
cmake --build "$build" --target morvane-cli vexoencoder vexoencoder_bench >/dev/null
cli="$build/bin/morvane-cli"
driver="$build/tests/vexoencoder_bench"
export MORVANE_BIN_DIR="$build/bin"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# morvane-cli reads the user's preset store: give it an empty home so the factory presets
# are what is measured, and nothing of the user's is touched.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

# BENCH_SECONDS: the clip's length. The AV1 and H.265 encoders take about a second to start,
# so clips of a few seconds understate their speed on longer files.
seconds=${BENCH_SECONDS:-12}
clip="$work/clip.mkv"
printf '1\n00:00:01,000 --> 00:00:04,000\nA subtitle line\n\n' >"$work/subs.srt"
# Moving detail with light grain, about 10 Mbit/s like a phone camera's 1080p file.
# BENCH_SOURCE_NOISE=6 gives heavy grain at about 65 Mbit/s, whose decoding alone takes half
# of the time on two cores; 0 a clean picture. BENCH_SOURCE_CRF=12 makes a near-lossless
# source, much costlier to decode.
ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=$seconds,noise=alls=${BENCH_SOURCE_NOISE:-3}:allf=t" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" -i "$work/subs.srt" \
    -map 0 -map 1 -map 2 -ac 2 -c:v libx264 -preset veryfast -crf "${BENCH_SOURCE_CRF:-18}" \
    -c:a aac -b:a 192k -c:s srt "$clip"
echo "Source: $(ffprobe -v error -show_entries format=bit_rate -of csv=p=0 "$clip" |
    awk '{ printf "%.1f", $1 / 1e6 }') Mbit/s, ${seconds} s, 1920x1080 at 25 fps"

measure() { # command...; prints the wall and the CPU (user + sys) seconds of the command
    /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
        { cat "$work/err" >&2; return 1; }
    awk '{ printf "%.2f %.2f", $1, $2 + $3 }' "$work/time"
}
speed() { awk -v d="$seconds" -v t="$1" 'BEGIN { printf "%.2f", d / t }'; }
cpu_speed() { awk -v d="$seconds" -v c="$1" 'BEGIN { printf "%.2f", (c > 0 ? d / (c / 2) : 0) }'; }

# Every conversion pays for decoding the clip: its share is printed first.
m=$(measure ffmpeg -v error -nostdin -i "$clip" -map 0:v -f null -)
read -r _ decode_cpu <<<"$m"
echo "Decoding the clip's video alone: $decode_cpu CPU seconds (part of every cpu_s below)"
echo
echo "Default presets of the current formats, ${seconds} s 1920x1080 clip (speed = x real time by"
echo "the wall clock; cpu_x = estimated x real time on 2 cores from CPU time, see above)"
printf '%-30s %-26s %8s %7s %7s %7s %10s\n' format preset time_s speed cpu_s cpu_x size_KB
formats=("Phone / Tablet - H.264 1080p" "Phone / Tablet - H.265 1080p" "TV - H.264 1080p"
    "TV - H.265 2160p" "MKV" "WebM" "MP4 - H.265" "MP4 - AV1" "FLAC" "Opus")
for format in "${formats[@]}"; do
    out="$work/out"
    rm -rf "$out"
    preset=$("$cli" --list-presets "$format" | awk -F'\t' '$6 == 1 { print $4 }')
    m=$(measure "$cli" -f "$format" -o "$out" --overwrite "$clip")
    read -r t cpu <<<"$m"
    size=$(du -k "$out"/* | awk '{ print $1 }')
    printf '%-30s %-26s %8s %7s %7s %7s %10s\n' "$format" "$preset" "$t" "$(speed "$t")" \
        "$cpu" "$(cpu_speed "$cpu")" "$size"
done

echo
echo "Same bit rate (3 Mbit/s video, 1920x1080, no audio) through the engine"
printf '%-8s %-11s %8s %7s %7s %7s %10s %8s %7s %10s\n' codec encoder time_s speed cpu_s cpu_x \
    size_KB PSNR SSIM dPSNR
reference=""
for entry in "H.264|libx264|mp4" "H.265|libx265|mp4" "AV1|libsvtav1|mkv" "VP9|libvpx-vp9|webm"; do
    IFS='|' read -r name encoder ext <<<"$entry"
    out="$work/rate.$ext"
    format=$([ "$ext" = mkv ] && echo matroska || echo "$ext")
    m=$(measure "$driver" convert " encoder -i \"$clip\" -f $format -vcodec $encoder -b 3000000 -an -y \"$out\"")
    read -r t cpu <<<"$m"
    size=$(du -k "$out" | awk '{ print $1 }')
    psnr=$(ffmpeg -v info -nostdin -i "$out" -i "$clip" -lavfi "[0:v][1:v]psnr" -f null - 2>&1 |
        sed -n 's/.*PSNR.* average:\([0-9.]*\).*/\1/p' | tail -1)
    ssim=$(ffmpeg -v info -nostdin -i "$out" -i "$clip" -lavfi "[0:v][1:v]ssim" -f null - 2>&1 |
        sed -n 's/.*SSIM.* All:\([0-9.]*\).*/\1/p' | tail -1)
    [ -n "$reference" ] || reference=$psnr
    delta=$(awk -v a="$psnr" -v b="$reference" 'BEGIN { printf "%+.2f", a - b }')
    printf '%-8s %-11s %8s %7s %7s %7s %10s %8s %7s %10s\n' "$name" "$encoder" "$t" \
        "$(speed "$t")" "$cpu" "$(cpu_speed "$cpu")" "$size" "$psnr" "$ssim" "$delta"
done
