#!/usr/bin/env bash
# Size target benchmark: what fitting a clip into a size limit costs and how well it fits.
#   bench/size_target/run.sh [BUILD_DIR]        (default: build)
# Converts a generated 20 s 640x480 clip (noise, so the encoders spend the rates they are
# given) with morvane-cli, once without a limit and once limited to 1,000 KB, for three
# formats. Prints the wall times, the time ratio limited/unlimited (extra attempts cost
# time; 1.0 means the first attempt fitted, about 2.0 one corrected attempt), the size
# reached as a share of the limit (target: 85 to 100 %) and the length kept (target: the
# whole 20 s), and the time morvane-cli --print-ffmpeg takes for 20 files. Then the picture
# fitting of larger clips (see below; PLAIN=0 skips the first part).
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

[ "${PLAIN:-1}" = 0 ] || printf '%-22s %9s %9s %6s %9s %7s %8s\n' format plain_s limited_s ratio size_KB of_lim% length_s
for format in $([ "${PLAIN:-1}" = 0 ] || echo FLV WMV MP4); do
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

# Picture fitting: clips whose limit leaves too low a rate for their picture. For each
# format: the size reached as a share of the limit (target 90 to 100 %), the length kept
# (target: whole), the picture chosen, and the PSNR against the source (both scaled back to
# the source's size) beside the ffmpeg program's own two-pass encode with the same encoder
# at the same video rate and picture size (target: within 0.3 dB).
#   FIT=0 skips this part; FIT_CLIPS="720p" runs only the smaller clip; FIT_FORMATS="WMV|,WebM|"
#   only those formats (format|preset, comma-separated).
encoder_of() {
    case "$1" in
    mpeg4) echo mpeg4 ;; flv1) echo flv ;; wmv2) echo wmv2 ;; h264) echo libx264 ;;
    vp8) echo libvpx ;; vp9) echo libvpx-vp9 ;; hevc) echo libx265 ;; *) echo "$1" ;;
    esac
}
# The ffmpeg program's two-pass encode of the video alone: REF SOURCE ENCODER RATE WxH.
reference() {
    local out=$1 src=$2 enc=$3 rate=$4 size=$5 log="$work/passlog"
    local speed=()
    [ "$enc" = libvpx-vp9 ] && speed=(-deadline realtime -cpu-used 6 -row-mt 1 -tile-columns 2)
    # the same frame rate as ours, so both are compared with the source alike
    speed+=(-r "$(ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of csv=p=0 "$ours_file")")
    if [ "$enc" = libx265 ]; then
        for pass in 1 2; do
            ffmpeg -v error -y -i "$src" -an -s "$size" -c:v libx265 -b:v "$rate" -preset superfast \
                -x265-params "log-level=error:ctu=64:pass=$pass:stats=$log" "$out"
        done
        return
    fi
    for pass in 1 2; do
        ffmpeg -v error -y -i "$src" -an -s "$size" -c:v "$enc" -b:v "$rate" "${speed[@]}" \
            -pass "$pass" -passlogfile "$log" "$out"
    done
}
psnr_of() { # OUT SOURCE: the PSNR of OUT scaled back to the source's picture and rate
    local wh rate
    wh=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x "$2")
    # a preset's own frame rate (WMV's 29.97 from a 25 fps source) would compare each
    # picture with another one of the source's
    rate=$(ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of csv=p=0 "$2")
    ffmpeg -i "$1" -i "$2" -lavfi "[0:v]scale=${wh/x/:}:flags=bicubic,fps=$rate[a];[a][1:v]psnr" -f null - 2>&1 |
        sed -n 's/.*average:\([0-9.inf]*\).*/\1/p'
}
if [ "${FIT:-1}" != 0 ]; then
    printf '\n%-8s %-16s %7s %7s %9s %9s %8s %8s %6s\n' clip format size_KB of_lim% length_s \
        picture psnr ref_psnr diff
    entries=("MP4|MPEG-4 Format" "FLV|" "WMV|" "MP4|H.264 Format" "WebM|" "MP4 - H.265|")
    [ -n "${FIT_FORMATS:-}" ] && IFS=, read -ra entries <<<"$FIT_FORMATS"
    for clipname in ${FIT_CLIPS:-720p 1080p}; do
        case "$clipname" in
        720p) size=1280x720 secs=20 limit_kb=1000 ;;
        1080p) size=1920x1080 secs=60 limit_kb=5120 ;;
        esac
        src="$work/fit-$clipname.mkv"
        ffmpeg -v error -y -f lavfi -i "testsrc2=size=$size:rate=25:duration=$secs,noise=alls=6:allf=t" \
            -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$secs" -ac 2 \
            -c:v libx264 -qp 0 -preset ultrafast -c:a flac -shortest "$src"
        for entry in "${entries[@]}"; do
            format=${entry%%|*} preset=${entry#*|}
            args=(-f "$format"); [ -n "$preset" ] && args+=(--preset "$preset")
            rm -rf "$work/fit"
            "$cli" "${args[@]}" -o "$work/fit" --overwrite --size-limit "$limit_kb" "$src" >/dev/null || true
            file=$(find "$work/fit" -type f | head -n 1)
            name="$format${preset:+ $preset}"; name=${name/ Format/}
            if [ -z "$file" ]; then printf '%-8s %-16s failed\n' "$clipname" "$name"; continue; fi
            bytes=$(stat -c %s "$file")
            length=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$file")
            picture=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x "$file")
            codec=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 "$file")
            vbytes=$(ffprobe -v error -select_streams v:0 -show_entries packet=size -of csv=p=0 "$file" |
                awk '{ s += $1 } END { print s }')
            rate=$(awk -v b="$vbytes" -v d="$length" 'BEGIN { printf "%d", b * 8 / d }')
            ours=$(psnr_of "$file" "$src")
            ours_file=$file
            ref="$work/ref.mkv"
            reference "$ref" "$src" "$(encoder_of "$codec")" "$rate" "$picture" 2>/dev/null || true
            theirs=$( [ -s "$ref" ] && psnr_of "$ref" "$src" || echo nan)
            rm -f "$ref" "$work"/passlog*
            awk -v c="$clipname" -v f="$name" -v b="$bytes" -v k="$limit_kb" -v d="$length" \
                -v p="$picture" -v o="$ours" -v t="$theirs" \
                'BEGIN { printf "%-8s %-16s %7.0f %7.1f %9.2f %9s %8.2f %8.2f %6.2f\n", c, f,
                         b / 1024, 100 * b / (k * 1024), d, p, o, t, o - t }'
        done
        rm -f "$src"
    done
fi

# --print-ffmpeg converts nothing: its cost is probing the inputs.
[ "${PLAIN:-1}" = 0 ] && exit 0
mkdir -p "$work/many"
for i in $(seq 1 20); do cp "$clip" "$work/many/clip $i.mp4"; done
start=$(now)
"$cli" --print-ffmpeg -f FLV -o "$work/out/print" --filter "*.mp4" "$work/many" >/dev/null
printed=$(( $(now) - start ))
awk -v t="$printed" 'BEGIN { printf "print-ffmpeg for 20 files: %.2f s (%.0f ms per file)\n", t / 1e9, t / 2e7 }'
