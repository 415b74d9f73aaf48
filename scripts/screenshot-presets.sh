#!/usr/bin/env bash
# Screenshots of the format settings sheet (the Flash page and the Favorites page), the
# preset dialog and the preset manager, shown on the factory presets in real X windows
# under Xvfb by the presets harness.
#   scripts/screenshot-presets.sh [OUTPUT_FOLDER]
# Writes format-sheet-page.png, format-sheet-favorites.png, format-sheet-hdr.png,
# preset-dialog.png and preset-manager.png. BUILD_DIR names the build folder (default: build; build the target
# presets_harness first). Settings and presets go to a temporary folder.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
output=$(realpath -m "${1:-screenshots}")
harness=$build/tests/presets_harness

if [[ ! -x $harness ]]; then
    echo "No $harness: build the target presets_harness first." >&2
    exit 1
fi
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: run scripts/install-deps.sh" >&2; exit 1; }
mkdir -p "$output"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" \
    "$harness" "$output"
ls "$output"/format-sheet-page.png "$output"/format-sheet-favorites.png "$output"/format-sheet-hdr.png \
    "$output"/preset-dialog.png "$output"/preset-manager.png
