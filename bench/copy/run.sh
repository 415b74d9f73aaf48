#!/usr/bin/env bash
# Stream copy: remuxing MKV to MP4 without re-encoding against a full re-encode.
#   bench/copy/run.sh [BUILD_DIR]        (default: build)
# Generates a 1920x1080 H.264 + AAC Matroska file (BENCH_SECONDS long, 600 by default; made
# quickly with x264's ultrafast preset), then converts it to MP4 through morvane-cli twice:
# with --copy (the "Same as source (no re-encoding)" preset) and with the MP4 format's
# "H.264 Format" preset, a full re-encode. Prints both times and the ratio copy / re-encode
# (target <= 0.05 on a quiet two-core machine), by the wall clock and by CPU time (user +
# sys), which stays meaningful when other jobs load the machine.
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
cd "$(dirname "$0")/../.."
cmake --build "$build" --target morvane-cli vexoencoder >/dev/null
cli="$build/bin/morvane-cli"
export MORVANE_BIN_DIR="$build/bin"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# An empty home: the factory presets are measured and nothing of the user's is touched.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

seconds=${BENCH_SECONDS:-600}
clip="$work/clip.mkv"
ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=$seconds" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" -ac 2 \
    -c:v libx264 -preset ultrafast -g 50 -c:a aac -b:a 160k "$clip"
echo "Source: ${seconds} s, 1920x1080 at 25 fps, H.264 + AAC, $(( $(stat -c %s "$clip") / 1048576 )) MB"

measure() { # command...; prints the wall and the CPU (user + sys) seconds of the command
    /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
        { cat "$work/err" >&2; return 1; }
    awk '{ printf "%.2f %.2f", $1, $2 + $3 }' "$work/time"
}

read -r copy_s copy_cpu <<<"$(measure "$cli" --overwrite -f MP4 --copy -o "$work/copy" "$clip")"
read -r full_s full_cpu <<<"$(measure "$cli" --overwrite -f MP4 -p "H.264 Format" -o "$work/full" "$clip")"
copied=$(ls "$work/copy"/*.mp4)
# The copy is the source's video, packet for packet.
cmp -s <(ffmpeg -v error -i "$clip" -map 0:v -c copy -f framemd5 - | grep -v '^#' | cut -d, -f5-6) \
    <(ffmpeg -v error -i "$copied" -map 0:v -c copy -f framemd5 - | grep -v '^#' | cut -d, -f5-6) ||
    { echo "the copied video differs from the source's" >&2; exit 1; }

printf '%-34s %9s %9s\n' conversion wall_s cpu_s
printf '%-34s %9s %9s\n' "MKV -> MP4, --copy" "$copy_s" "$copy_cpu"
printf '%-34s %9s %9s\n' "MKV -> MP4, H.264 Format" "$full_s" "$full_cpu"
awk -v c="$copy_s" -v f="$full_s" -v cc="$copy_cpu" -v fc="$full_cpu" 'BEGIN {
    printf "ratio copy / re-encode: wall %.4f, cpu %.4f (target <= 0.05)\n", c / f, cc / fc }'
