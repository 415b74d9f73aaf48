#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (AddressSanitizer and UBSan on) and runs
# each for a number of seconds (default 60). Targets: the encoder engine's command text and
# probing, and the program's readers of outside input.
#   scripts/fuzz.sh [SECONDS] [TARGET ...]
# Targets: command_text probe player_open preset_store playlist file_filter cli_options
#          wizard_command_line
# The corpus grows in build-fuzz/fuzz/corpus/TARGET; a crash is kept in
# build-fuzz/fuzz/findings/TARGET (turn each one into a regression case in tests/).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] &&
    targets=(command_text probe player_open preset_store playlist file_filter cli_options
        wizard_command_line)
build=build-fuzz

if ! command -v clang++ >/dev/null; then
    sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends clang
fi

binary() {
    case $1 in
    command_text | probe) echo "vexoencoder_fuzz_$1" ;;
    *) echo "morvane_fuzz_$1" ;;
    esac
}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMORVANE_FUZZ=ON -DMORVANE_BUILD_TESTS=OFF >/dev/null
build_targets=()
for target in "${targets[@]}"; do build_targets+=("$(binary "$target")"); done
cmake --build "$build" --target "${build_targets[@]}" -j2

corpus="$build/fuzz/corpus"
findings="$build/fuzz/findings"
for target in "${targets[@]}"; do mkdir -p "$corpus/$target" "$findings/$target"; done

# Seeds: typical inputs of each reader.
seed() { [[ -d "$corpus/$1" && ! -f "$corpus/$1/$2" ]] && printf '%b' "$3" >"$corpus/$1/$2" || true; }
seed command_text typical ' encoder -i "/m/a.flv" -ss 00:00:01.000 -t 00:00:02.000 -f mp4 -vcodec mpeg4 -s 320x240 -r 25/1 -b 572000 -acodec libfaac -ac 2 -ar 44100 -ab 128000 -y "/m/a.mp4"'
seed command_text quoted ' encoder -i "/m/a\\" -y \\"b.flv" -itsoffset 00:00:01.000 -i "/m/c.mp3" -map 0:0 -map 1:0 -title "t \\\\ x" -y "/o.flv"'
seed playlist m3u '\x00#EXTM3U\r\n#EXTINF:12,Title\r\n/home/a/clip one.mp4\r\n  relative/b.flv  \r\n\r\n'
seed playlist pls '\x01[playlist]\nNumberOfEntries=3\nFile1=/home/a/x.avi\nFile3="/q/é z.mkv"\nFile2=b.mp4\nTitle1=x\n[other]\nFile9=c\n'
seed file_filter typical '*.avi;*.mp4;*.[fF]lv;!*.part\x00/home/user/Videos/clip.MP4'
seed file_filter escaped 'clip`[1`]*\x00clip[1] final.mpg'
seed cli_options convert '--format\x00MP4\x00--preset\x00High Quality\x00--clip\x001:02-1:10.5\x00--crop\x0010,20,30,40\x00--size-limit\x001000\x00-o\x00/tmp/out\x00a.mp4\x00b.flv'
seed cli_options probe '--probe\x00clip.mp4'
seed wizard_command_line switches '\x00/s\x00-p\x00/home/a/clip.mp4\x00--\x00-odd.avi'
seed wizard_command_line list '\x01/home/a/one.mp4\x00/home/a/two\nlines.flv\x00'
# Small clips, and files that name other files or addresses, for both engines' opening.
media_seeds() {
    local target=$1
    for ext in flv mp4 avi mp3 wav ogg mpg 3gp; do
        [[ -f "$corpus/$target/seed.$ext" ]] && continue
        ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=5:duration=0.4 \
            -f lavfi -i sine=duration=0.4 -shortest "$corpus/$target/seed.$ext" 2>/dev/null || true
    done
    # refused, or read as themselves only
    other="$PWD/$corpus/$target/seed.mp4"
    hls='#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n'
    mpd='<?xml version="1.0"?>\n<MPD xmlns="urn:mpeg:dash:schema:mpd:2011" type="static" mediaPresentationDuration="PT1S"><Period><AdaptationSet mimeType="video/mp4"><Representation id="1" bandwidth="1000"><BaseURL>'
    seed "$target" hostile-hls-path "$hls$other\n#EXT-X-ENDLIST\n"
    seed "$target" hostile-hls-file-url "${hls}file://$other\n#EXT-X-ENDLIST\n"
    seed "$target" hostile-hls-address "${hls}http://127.0.0.1:9/a.ts\n#EXT-X-ENDLIST\n"
    seed "$target" hostile-ffconcat "ffconcat version 1.0\nfile '$other'\n"
    seed "$target" hostile-sdp 'v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 127.0.0.1\nt=0 0\nm=video 5004 RTP/AVP 96\na=rtpmap:96 MP4V-ES/90000\n'
    seed "$target" hostile-dash "${mpd}file://$other</BaseURL></Representation></AdaptationSet></Period></MPD>\n"
    seed "$target" hostile-imf '<?xml version="1.0"?>\n<CompositionPlaylist xmlns="http://www.smpte-ra.org/schemas/2067-3/2016">\n<ContentTitle>x</ContentTitle>\n</CompositionPlaylist>\n'
    seed "$target" hostile-vobsub '# VobSub index file, v7 (do not modify this line!)\nsize: 64x48\nid: en, index: 0\ntimestamp: 00:00:00:000, filepos: 000000000\n'
    seed "$target" hostile-edl-path "# mpv EDL v0\n$other\n"
    seed "$target" hostile-edl-address '# mpv EDL v0\nhttp://127.0.0.1:9/clip.mp4\n'
    seed "$target" hostile-cue "FILE \"$other\" MP4\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
    if [[ ! -f "$corpus/$target/hostile-edl-mpegts" ]] &&
        ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=5:duration=0.4 \
            -f lavfi -i sine=duration=0.4 -shortest -f mpegts "$corpus/$target/clip.ts" 2>/dev/null; then
        { printf '# mpv EDL v0\n%s,0,1\n' "$other"; cat "$corpus/$target/clip.ts"; } \
            >"$corpus/$target/hostile-edl-mpegts"
        rm -f "$corpus/$target/clip.ts"
    fi
}
for target in probe player_open; do
    if [[ " ${targets[*]} " == *" $target "* ]]; then media_seeds "$target"; fi
done
[[ " ${targets[*]} " == *" preset_store "* && ! -f "$corpus/preset_store/factory.xml" ]] &&
    MORVANE_FUZZ_SEED="$corpus/preset_store/factory.xml" \
        "$build/fuzz/$(binary preset_store)" -runs=0 >/dev/null 2>&1

for target in "${targets[@]}"; do
    echo "== $target for ${seconds}s"
    "$build/fuzz/$(binary "$target")" -max_total_time="$seconds" -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/$target/" \
        "$corpus/$target" 2>&1 | tail -n 12
done
