#!/usr/bin/env bash
# Screenshot of the player window playing a generated test-pattern clip in a real X window:
# makes the clip with ffmpeg, starts the player harness under Xvfb and takes a PNG of its
# window with scrot.
#   scripts/screenshot-player.sh [OUTPUT.png] [MODE]
# MODE 0 is the Step 1 player (default), 1 the Step 4 player. BUILD_DIR names the build
# folder (default: build; build the target player_harness first). Settings and the clip go
# to a temporary folder.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
output=$(realpath -m "${1:-player.png}")
mode=${2:-0}
harness=$build/tests/player_harness

if [[ ! -x $harness ]]; then
    echo "No $harness: build the target player_harness first." >&2
    exit 1
fi
for tool in xvfb-run scrot ffmpeg; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
export MORVANE_BIN_DIR=$build/bin
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

clip=$work/testsrc.mp4
ffmpeg -v error -f lavfi -i testsrc=size=640x360:rate=25:duration=10 \
    -f lavfi -i sine=frequency=440:duration=10 -c:v mpeg4 -q:v 3 -c:a aac -shortest "$clip"

# Inside the X server: start the harness, wait until the video shows, take the picture.
cat > "$work/shoot.sh" <<'INNER'
set -euo pipefail
harness=$1 clip=$2 mode=$3 output=$4 log=$5
QT_QPA_PLATFORM=xcb "$harness" --clip "$clip" --mode "$mode" --quit-after 20000 > "$log" 2>&1 &
pid=$!
for _ in $(seq 150); do
    grep -q '^geometry' "$log" && break
    sleep 0.1
done
if ! grep -q '^geometry' "$log"; then
    cat "$log" >&2
    kill "$pid" 2>/dev/null || true
    exit 1
fi
read -r _ x y width height < <(grep '^geometry' "$log")
scrot --overwrite --autoselect "$x,$y,$width,$height" "$output"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
INNER

xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" \
    bash "$work/shoot.sh" "$harness" "$clip" "$mode" "$output" "$work/harness.log"
echo "$output"
