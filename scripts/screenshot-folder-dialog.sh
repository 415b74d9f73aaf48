#!/usr/bin/env bash
# Screenshots of the folder selection dialog in a real X window under Xvfb: a home folder
# of videos is made in a temporary folder, the dialog opens on one of its folders
# (folder-dialog.png), and then again while a slow folder is being listed, with
# "Loading..." and its progress bar showing (folder-dialog-loading.png).
#   scripts/screenshot-folder-dialog.sh [OUTPUT_FOLDER]
# BUILD_DIR names the build folder (default: build; build the target folder_dialog_harness
# first).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
output=$(realpath -m "${1:-screenshots}")
harness=$build/tests/folder_dialog_harness

if [[ ! -x $harness ]]; then
    echo "No $harness: build the target folder_dialog_harness first." >&2
    exit 1
fi
for tool in xvfb-run scrot; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done
mkdir -p "$output"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# A home folder as a user might have it.
for folder in Desktop Documents Downloads Music Pictures \
    "Videos/Holiday 2024/Beach" "Videos/Holiday 2024/Mountains" "Videos/Concerts" \
    "Videos/Family/Birthday" "Videos/Screen recordings" "Videos/Camera uploads"; do
    mkdir -p "$HOME/$folder"
done
touch "$HOME/Videos/Holiday 2024/"{arrival,harbour,sunset}.flv
for index in $(seq 1 300); do
    touch "$HOME/Videos/Camera uploads/VID_$index.mp4"
done
mkdir -p "$HOME/Videos/Camera uploads/"{2023,2024}

cat > "$work/shoot.sh" <<'INNER'
set -euo pipefail
harness=$1 output=$2 log=$3 name=$4
shift 4
QT_QPA_PLATFORM=xcb "$harness" --quit-after 20000 "$@" > "$log" 2>&1 &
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
scrot --overwrite --autoselect "$x,$y,$width,$height" "$output/$name"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
INNER

run() {
    xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" \
        bash "$work/shoot.sh" "$harness" "$output" "$work/harness.log" "$@"
}
run folder-dialog.png --start "$HOME/Videos/Holiday 2024"
run folder-dialog-loading.png --start "$HOME/Videos/Family" --loading "$HOME/Videos/Camera uploads"
ls "$output"/folder-dialog*.png
