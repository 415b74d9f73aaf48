#!/usr/bin/env bash
# Builds the encoder engine's fuzz targets with clang and libFuzzer and runs each one for a
# number of seconds (default 60): the command-text parser and probing.
#   scripts/fuzz-encoder.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz

if ! command -v clang++ >/dev/null; then
    sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends clang
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMORVANE_FUZZ=ON -DMORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target vexoencoder_fuzz_command_text vexoencoder_fuzz_probe -j2

corpus="$build/fuzz/corpus"
mkdir -p "$corpus/command_text" "$corpus/probe"
# Seeds: typical command texts, and small files of the containers the engine reads.
printf '%s' ' encoder -i "/m/a.flv" -ss 00:00:01.000 -t 00:00:02.000 -f mp4 -vcodec mpeg4 -s 320x240 -r 25/1 -b 572000 -acodec libfaac -ac 2 -ar 44100 -ab 128000 -y "/m/a.mp4"' \
    >"$corpus/command_text/typical"
printf '%s' ' encoder -i "/m/a\" -y \"b.flv" -itsoffset 00:00:01.000 -i "/m/c.mp3" -map 0:0 -map 1:0 -title "t \\ x" -y "/o.flv"' \
    >"$corpus/command_text/quoted"
for ext in flv mp4 avi mp3 wav ogg mpg 3gp; do
    [[ -f "$corpus/probe/seed.$ext" ]] && continue
    ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=5:duration=0.4 \
        -f lavfi -i sine=duration=0.4 -shortest "$corpus/probe/seed.$ext" 2>/dev/null || true
done

for target in command_text probe; do
    echo "== $target for ${seconds}s"
    "$build/fuzz/vexoencoder_fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 "$corpus/$target" 2>&1 | tail -n 12
done
