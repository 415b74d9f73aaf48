#!/usr/bin/env bash
# Screenshot of the options sheet in a real X window: starts the options harness under Xvfb
# with the file manager command registered (records in a temporary folder) and takes a PNG
# of its window with scrot.
#   scripts/screenshot-options.sh [OUTPUT.png]
# BUILD_DIR names the build folder (default: build).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
output=$(realpath -m "${1:-options.png}")
harness=$build/tests/options_harness

if [[ ! -x $harness ]]; then
    echo "No $harness: build the target options_harness first." >&2
    exit 1
fi
for tool in xvfb-run scrot; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# the command is on: both handler records are there
mkdir -p "$XDG_DATA_HOME/Zembrin/Morvane/ContextMenuHandlers"
touch "$XDG_DATA_HOME/Zembrin/Morvane/ContextMenuHandlers/"{files,folders}.handler

cat > "$work/shoot.sh" <<'INNER'
set -euo pipefail
harness=$1 install=$2 output=$3 log=$4
QT_QPA_PLATFORM=xcb "$harness" --install-dir "$install" --quit-after 20000 > "$log" 2>&1 &
pid=$!
for _ in $(seq 100); do
    grep -q '^geometry' "$log" && break
    sleep 0.1
done
read -r _ x y width height < <(grep '^geometry' "$log")
sleep 0.5
scrot --overwrite --autoselect "$x,$y,$width,$height" "$output"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
INNER

xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" \
    bash "$work/shoot.sh" "$harness" "$build/bin" "$output" "$work/harness.log"
echo "$output"
