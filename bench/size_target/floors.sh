#!/usr/bin/env bash
# Measures the rate floors the size limit plans with (engines/common/size_fit.cpp).
#   bench/size_target/floors.sh
# Video: a generated 480x270 25 fps clip (moving test pattern with light grain, 5 s) is
# encoded by each video encoder at falling rates, given as bits per pixel per frame (bpp),
# the way the engine encodes to a size: two passes for the encoders it runs in two passes
# (MPEG-4, FLV, WMV, x264), one for the others, with the engine's speed settings. For each
# rate: the rate reached as a share of the rate asked and the PSNR against the source. The
# floor is the lowest bpp at which the encoder still takes the rate (FFmpeg's own encoders
# refuse a second pass they cannot reach) and keeps 30 dB; below that the grain and the
# pattern's edges are gone. VP9 at real-time speed overshoots by 8 to 50 % at every rate on
# so short a clip, which the engine's corrected attempt takes care of, so only its quality
# counts (H.265 keeps within 4 %). Figures on this machine (bpp: reached %, PSNR dB):
#   mpeg4      0.16: 98 34.0   0.10: 93 32.5   0.06: 83 30.7   0.04: refused
#   flv        0.16: 97 33.8   0.10: 91 32.2   0.06: refused
#   wmv2       0.16: 99 33.7   0.10: 93 32.2   0.06: refused
#   libx264    0.10: 100 35.6  0.06: 102 33.8  0.04: 98 30.2   0.025: 99 28.2
#   libvpx-vp9 0.10: 114 32.4  0.06: 131 31.1  0.04: 125 30.4  0.025: 117 29.8
#   libx265    0.04: 104 32.6  0.025: 103 31.3  0.015: 104 29.7
# All of them take any even picture size (checked at 418x234), so the fitted picture
# keeps even sides only.
# Audio: each audio encoder is asked for falling rates at 44.1 kHz, stereo (and, with
# AUDIO_CHANNELS=1, mono); the floor is the lowest rate it accepts and keeps to within
# 25 %, as every rate above it does. Figures (kbit/s asked: reached, stereo | mono):
#   aac        24: 24.5  16: 21.3            | 16: 16.8  12: 15.0
#   libmp3lame 32: 32.3  24: 32.3 (raised)   | the same
#   wmav2      24: 24.0  16: refused         | the same
#   libvorbis  48: 10.1  32: refused         | 32: 6.4  24: refused
#   libopus    48: 59.4  32: 44.3            | 48: 58.4  32: 40.9
#   ac3        32: 32.1  24: 32.1 (raised)   | the same
#   mp2        32: 32.1  24: refused         | the same
# (Vorbis writes far below its rate on a pure tone; Opus over it between 24 and 48.)
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
w=480 h=270 fps=25 secs=5
src="$work/src.nut"
ffmpeg -v error -y -f lavfi -i "testsrc2=size=${w}x${h}:rate=$fps:duration=$secs,noise=alls=6:allf=t" \
    -c:v ffv1 "$src"

printf '%-12s %6s %9s %7s %6s\n' encoder bpp rate_k reached% psnr
for enc in mpeg4 flv wmv2 libx264 libvpx-vp9 libx265; do
    ext=mkv; [ "$enc" = flv ] && ext=flv; [ "$enc" = wmv2 ] || [ "$enc" = msmpeg4 ] && ext=avi
    passes=(1 2); [ "$enc" = libvpx-vp9 ] || [ "$enc" = libx265 ] && passes=(0)
    for bpp in 0.16 0.10 0.06 0.04 0.025 0.015; do
        rate=$(awk -v b=$bpp 'BEGIN { printf "%d", b * '$w' * '$h' * '$fps' }')
        out="$work/out.$ext"
        # the engine's speed settings (engines/common/encoder_options.cpp)
        extra=()
        [ "$enc" = libx265 ] && extra=(-preset superfast -x265-params log-level=error:ctu=64)
        [ "$enc" = libvpx-vp9 ] && extra=(-deadline realtime -cpu-used 6 -row-mt 1 -tile-columns 2)
        ok=1
        for pass in "${passes[@]}"; do
            p=(); [ "$pass" != 0 ] && p=(-pass "$pass" -passlogfile "$work/log")
            ffmpeg -v error -y -i "$src" -c:v "$enc" -b:v "$rate" "${extra[@]}" "${p[@]}" -an "$out" \
                2>/dev/null || ok=0
        done
        if [ $ok = 0 ]; then
            printf '%-12s %6s %9d %7s %6s\n' "$enc" "$bpp" $((rate / 1000)) refused -; continue
        fi
        bytes=$(ffprobe -v error -select_streams v -show_entries packet=size -of csv=p=0 "$out" | awk '{ s += $1 } END { print s }')
        psnr=$(ffmpeg -i "$out" -i "$src" -lavfi psnr -f null - 2>&1 | sed -n 's/.*average:\([0-9.inf]*\).*/\1/p')
        awk -v e="$enc" -v b="$bpp" -v r="$rate" -v n="$bytes" -v p="$psnr" -v s=$secs \
            'BEGIN { printf "%-12s %6s %9d %7.0f %6s\n", e, b, r / 1000, 100 * n * 8 / s / r, p }'
    done
done

printf '\n%-12s %7s %9s\n' encoder asked_k reached_k
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$secs" \
    -ac "${AUDIO_CHANNELS:-2}" "$work/a.wav"
for enc in aac libmp3lame wmav2 libvorbis libopus ac3 mp2; do
    for k in 128 96 64 48 32 24 16 8; do
        out="$work/a.mka"
        if ! ffmpeg -v error -y -i "$work/a.wav" -c:a "$enc" -b:a "${k}k" "$out" 2>/dev/null; then
            printf '%-12s %7d %9s\n' "$enc" "$k" refused; continue
        fi
        bytes=$(ffprobe -v error -select_streams a -show_entries packet=size -of csv=p=0 "$out" | awk '{ s += $1 } END { print s }')
        awk -v e="$enc" -v k="$k" -v n="$bytes" -v s=$secs 'BEGIN { printf "%-12s %7d %9.1f\n", e, k, n * 8 / s / 1000 }'
    done
done
