#!/usr/bin/env bash
# Single-file speed: morvane-cli against the ffmpeg program running the command that
# `morvane-cli --print-ffmpeg` prints for the same file and format, in paired, alternating
# repetitions (BENCH_PAIRS, default 3; the first of a pair alternates). Per case: the
# median wall, CPU (user + sys) and peak memory (maximum resident set) ratios
# morvane-cli / ffmpeg over the pairs; then the median of each over all cases.
# Targets: median wall ratio <= 0.90 and none above 1.00, CPU ratio <= 1.05, peak memory
# ratio <= 1.20.
#   bench/speed/run.sh [BUILD_DIR]        (default: build)
# BENCH_FORMATS: a '|'-separated subset of the formats below; BENCH_CLIPS: a ','-separated
# subset of the clip names (720p, 1080p, 576i, short).
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
cd "$(dirname "$0")/../.."
cmake --build "$build" --target morvane-cli vexoencoder >/dev/null
cli="$build/bin/morvane-cli"
command -v /usr/bin/time >/dev/null || { echo "needs GNU time (/usr/bin/time)"; exit 1; }
pairs=${BENCH_PAIRS:-3}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# An empty home: the factory presets are what is measured, nothing of the user's is touched.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$work/in"

tone() { echo "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=$1"; }
# shellcheck disable=SC2046
{
    ffmpeg -v error -y -f lavfi -i testsrc2=size=1280x720:rate=25:duration=20 $(tone 20) \
        -ac 2 -c:v libx264 -preset veryfast -crf 18 -c:a aac "$work/in/720p.mp4"
    ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=15,noise=alls=3:allf=t" \
        $(tone 15) -ac 2 -c:v libx264 -preset veryfast -crf 18 -c:a aac "$work/in/1080p.mp4"
    # Woven fields in a stream that does not state its field order: the engine measures it.
    ffmpeg -v error -y -f lavfi -i testsrc2=size=720x576:rate=50:duration=30 $(tone 30) \
        -vf interlace=scan=tff -ac 2 -c:v mpeg4 -q:v 2 -c:a pcm_s16le "$work/in/576i.avi"
    ffmpeg -v error -y -f lavfi -i testsrc2=size=1280x720:rate=25:duration=1 $(tone 1) \
        -ac 2 -c:v libx264 -preset veryfast -crf 18 -c:a aac "$work/in/short.mp4"
}
clips=("short.mp4" "576i.avi" "720p.mp4" "1080p.mp4")
formats=("MP4" "FLV" "Apple iPod - H.264" "MP4 - H.265" "WebM")

# The printed command as words, run without a shell. The engine also deinterlaces what it
# measures as interlaced, where the printed command deinterlaces only pictures marked so:
# for the interlaced clip the deinterlacer works on every picture, so both do the same work.
ffmpeg_words() { # FILE FORMAT DEINTERLACE(0/1) -> the words in the array `words`
    local line
    line=$("$cli" --print-ffmpeg -f "$2" -o "$work/theirs" "$1" | grep -v '^#' | head -n 1)
    [ -n "$line" ] || { echo "no ffmpeg command for $1 as $2" >&2; return 1; }
    eval "words=($line)" # our own quoting of our own file names
    [ "$3" = 1 ] || return 0
    local yadif="yadif=mode=send_frame:parity=auto:deint=all" i
    for i in "${!words[@]}"; do
        if [[ ${words[$i]} == -vf || ${words[$i]} == -filter:v ]]; then
            # the printed command deinterlaces only pictures marked interlaced
            if [[ ${words[i + 1]} == *yadif=*deint=interlaced* ]]; then
                words[i + 1]=${words[i + 1]//deint=interlaced/deint=all}
            else
                words[i + 1]="$yadif,${words[i + 1]}"
            fi
            return 0
        fi
    done
    local last=$((${#words[@]} - 1))
    words=("${words[@]:0:last}" -vf "$yadif" "${words[last]}")
}

measure() { # command... -> "wall cpu peakKB"
    /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" </dev/null ||
        { cat "$work/err" >&2; return 1; }
    awk '{ printf "%.3f %.3f %d", $1, $2 + $3, $4 }' "$work/time"
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-10s %-20s %8s %8s %7s %7s %7s\n' clip format ours_s ffmpeg_s wall cpu memory
: >"$work/all"
status=0
for clip in "${clips[@]}"; do
    name=${clip%.*}
    [[ -z ${BENCH_CLIPS:-} || ,$BENCH_CLIPS, == *,$name,* ]] || continue
    input="$work/in/$clip"
    deinterlace=0
    [ "$name" = 576i ] && deinterlace=1
    for format in "${formats[@]}"; do
        [[ -z ${BENCH_FORMATS:-} || "|$BENCH_FORMATS|" == *"|$format|"* ]] || continue
        [[ $format == "MP4 - H.265" && $name != 1080p ]] && continue
        ffmpeg_words "$input" "$format" "$deinterlace" || { status=1; continue; }
        : >"$work/case"
        for ((pair = 0; pair < pairs; pair++)); do
            rm -rf "$work/ours" "$work/theirs"
            mkdir -p "$work/theirs"
            for side in $((pair % 2)) $((1 - pair % 2)); do
                if [ "$side" = 0 ]; then
                    ours=$(measure "$cli" -f "$format" -o "$work/ours" --overwrite "$input") ||
                        { status=1; continue 3; }
                else
                    theirs=$(measure "${words[0]}" -nostdin -y "${words[@]:1}") ||
                        { status=1; continue 3; }
                fi
            done
            echo "$ours $theirs" >>"$work/case"
        done
        # per pair: ours wall, cpu, memory; theirs wall, cpu, memory
        ow=$(awk '{ print $1 }' "$work/case" | median)
        fw=$(awk '{ print $4 }' "$work/case" | median)
        wall=$(awk '{ print $1 / $4 }' "$work/case" | median)
        cpu=$(awk '{ print ($5 > 0 ? $2 / $5 : 0) }' "$work/case" | median)
        memory=$(awk '{ print $3 / $6 }' "$work/case" | median)
        printf '%-10s %-20s %8.2f %8.2f %7.3f %7.3f %7.3f\n' "$name" "$format" "$ow" "$fw" \
            "$wall" "$cpu" "$memory"
        echo "$wall $cpu $memory" >>"$work/all"
    done
done
[ -s "$work/all" ] || exit 1
mw=$(awk '{ print $1 }' "$work/all" | median)
mc=$(awk '{ print $2 }' "$work/all" | median)
mm=$(awk '{ print $3 }' "$work/all" | median)
worst=$(awk '{ print $1 }' "$work/all" | sort -g | tail -n 1)
printf 'median over %d cases (%d pairs each): wall %.3f, cpu %.3f, memory %.3f; highest wall %.3f\n' \
    "$(wc -l <"$work/all")" "$pairs" "$mw" "$mc" "$mm" "$worst"
echo "targets: median wall <= 0.90, none above 1.00; cpu <= 1.05; memory <= 1.20"
exit $status
