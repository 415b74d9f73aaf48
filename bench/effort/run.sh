#!/usr/bin/env bash
# Encoder effort: what "Faster", "Balanced" and "Smaller files" give each video encoder.
#   bench/effort/run.sh [BUILD_DIR]        (default: build)
# Encodes a generated 12 s 1920x1080 clip with light grain (as bench/formats makes it)
# through the engine with H.264, H.265, AV1 and VP9 at each effort, at the same rate
# (3 Mbit/s) and at lower rates, and prints for each: speed (x real time by the wall clock,
# and cpu_x, see bench/formats), size, PSNR and SSIM at the same rate, and the bytes it
# needs to reach H.264-Balanced's PSNR and SSIM (both), as a share of H.264-Balanced's.
# Targets: "Smaller files" of H.265 and AV1 at most 75 %, of VP9 at most 85 %; "Faster"
# at least 1.5 times Balanced's speed (cpu_x on a loaded machine).
# The bytes needed are interpolated (log bytes against quality) between the encodes of the
# rate ladder BENCH_LADDER (factors of the rate); "<" or ">" when the ladder does not
# reach across H.264's quality.
# A smaller run for a busy machine (the figures in README.md were chosen with it):
#   BENCH_SECONDS=4 BENCH_SIZE=1280x720 BENCH_RATE=1400000 bench/effort/run.sh
# BENCH_CODECS="H.265 AV1" runs only those codecs (H.264 always runs: it is the reference).
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
cd "$(dirname "$0")/../.."
cmake --build "$build" --target vexoencoder vexoencoder_bench >/dev/null
driver="$build/tests/vexoencoder_bench"
export MORVANE_BIN_DIR="$build/bin"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds=${BENCH_SECONDS:-12}
size=${BENCH_SIZE:-1920x1080}
rate=${BENCH_RATE:-3000000}
ladder=${BENCH_LADDER:-1.0 0.8 0.65 0.5}
codecs=${BENCH_CODECS:-H.265 AV1 VP9}
clip="$work/clip.mkv"
ffmpeg -v error -y -f lavfi \
    -i "testsrc2=size=$size:rate=25:duration=$seconds,noise=alls=${BENCH_SOURCE_NOISE:-3}:allf=t" \
    -c:v libx264 -preset veryfast -crf "${BENCH_SOURCE_CRF:-18}" "$clip"
echo "Source: $(ffprobe -v error -show_entries format=bit_rate -of csv=p=0 "$clip" |
    awk '{ printf "%.1f", $1 / 1e6 }') Mbit/s, ${seconds} s, $size at 25 fps; rate $rate bit/s"

measure() { # command...; prints the wall and the CPU (user + sys) seconds of the command
    /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
        { cat "$work/err" >&2; return 1; }
    awk '{ printf "%.2f %.2f", $1, $2 + $3 }' "$work/time"
}
quality() { # FILE; prints PSNR and SSIM against the clip
    local psnr ssim
    psnr=$(ffmpeg -v info -nostdin -i "$1" -i "$clip" -lavfi "[0:v][1:v]psnr" -f null - 2>&1 |
        sed -n 's/.*PSNR.* average:\([0-9.]*\).*/\1/p' | tail -1)
    ssim=$(ffmpeg -v info -nostdin -i "$1" -i "$clip" -lavfi "[0:v][1:v]ssim" -f null - 2>&1 |
        sed -n 's/.*SSIM.* All:\([0-9.]*\).*/\1/p' | tail -1)
    echo "$psnr $ssim"
}
# encode NAME ENCODER FORMAT EXT EFFORT RATE; writes wall, cpu, bytes, PSNR, SSIM to
# $work/result (not printed: a failed encode must stop the script)
encode() {
    local out="$work/$1.$5.$6.$4"
    measure "$driver" convert \
        " encoder -i \"$clip\" -f $3 -vcodec $2 -b $6 -effort $5 -an -y \"$out\"" >"$work/m"
    echo "$(cat "$work/m") $(stat -c %s "$out") $(quality "$out")" >"$work/result"
    rm -f "$out"
}
# needed LINES TARGET COLUMN: the bytes at which the column's quality reaches the target,
# from "bytes psnr ssim" lines, interpolated on log bytes
needed() {
    sort -n <<<"$1" | awk -v t="$2" -v c="$3" '
        { b[NR] = $1; q[NR] = $c }
        END {
            if (q[1] >= t) { printf "<%d", b[1]; exit }
            for (i = 2; i <= NR; i++)
                if (q[i] >= t) {
                    f = (t - q[i-1]) / (q[i] - q[i-1])
                    printf "%d", exp(log(b[i-1]) + f * (log(b[i]) - log(b[i-1]))); exit
                }
            printf ">%d", b[NR]
        }'
}
speed() { awk -v d="$seconds" -v t="$1" 'BEGIN { printf "%.2f", d / t }'; }
cpu_speed() { awk -v d="$seconds" -v c="$1" 'BEGIN { printf "%.2f", (c > 0 ? d / (c / 2) : 0) }'; }

echo
printf '%-6s %-9s %7s %6s %7s %6s %9s %8s %7s %10s %7s %6s\n' codec effort time_s speed cpu_s \
    cpu_x bytes PSNR SSIM need_bytes need% target
ref_bytes="" ref_psnr="" ref_ssim=""
declare -A balanced_cpu
for entry in "H.264|libx264|mp4|mp4" "H.265|libx265|mp4|mp4" "AV1|libsvtav1|matroska|mkv" \
    "VP9|libvpx-vp9|webm|webm"; do
    IFS='|' read -r name encoder format ext <<<"$entry"
    [ "$name" = H.264 ] || [[ " $codecs " == *" $name "* ]] || continue
    # Balanced first: Faster's target is measured against it.
    for effort in balanced faster smaller; do
        encode "$name" "$encoder" "$format" "$ext" "$effort" "$rate"
        read -r t cpu bytes psnr ssim <"$work/result"
        [ "$effort" = balanced ] && balanced_cpu[$name]=$cpu
        if [ -z "$ref_bytes" ]; then
            ref_bytes=$bytes ref_psnr=$psnr ref_ssim=$ssim
        fi
        points="$bytes $psnr $ssim"
        for factor in $ladder; do
            [ "$factor" = 1.0 ] && continue
            r=$(awk -v r="$rate" -v f="$factor" 'BEGIN { printf "%d", r * f }')
            encode "$name" "$encoder" "$format" "$ext" "$effort" "$r"
            read -r _ _ b p s <"$work/result"
            points+=$'\n'"$b $p $s"
        done
        by_psnr=$(needed "$points" "$ref_psnr" 2)
        by_ssim=$(needed "$points" "$ref_ssim" 3)
        # both must be reached: the larger of the two
        need=$(awk -v a="${by_psnr#[<>]}" -v b="${by_ssim#[<>]}" -v pa="$by_psnr" -v pb="$by_ssim" \
            'BEGIN { if (a + 0 >= b + 0) print pa; else print pb }')
        share=$(awk -v n="${need#[<>]}" -v r="$ref_bytes" -v p="${need%%[0-9]*}" \
            'BEGIN { printf "%s%.0f", p, 100 * n / r }')
        target="-"
        case "$name/$effort" in
        H.265/smaller | AV1/smaller | VP9/smaller)
            limit=$([ "$name" = VP9 ] && echo 85 || echo 75)
            # "<" above the limit: the ladder's lowest rate is still better; lower BENCH_LADDER
            target=$(awk -v s="${share#[<>]}" -v p="${share%%[0-9]*}" -v l="$limit" \
                'BEGIN { print (p != ">" && s <= l) ? "met" : (p == "<" ? "?" : "MISSED") }') ;;
        */faster) target=$(awk -v b="${balanced_cpu[$name]}" -v c="$cpu" \
            'BEGIN { print (c > 0 && b / c >= 1.5) ? "met" : "MISSED" }') ;;
        esac
        printf '%-6s %-9s %7s %6s %7s %6s %9s %8s %7s %10s %7s %6s\n' "$name" "$effort" "$t" \
            "$(speed "$t")" "$cpu" "$(cpu_speed "$cpu")" "$bytes" "$psnr" "$ssim" "$need" \
            "$share" "$target"
    done
done
