#!/usr/bin/env bash
# Fails, naming the file and line, when a source includes a header of a room it may not
# use. Rooms depend only downward; siblings (item_ui, presets_ui, options) never use each
# other, and the command-line tool uses no window room. The build enforces the same rule
# (each library publishes only its own folder's headers); this check names every offending
# line at once, where the compiler stops at the first.
#
# Not checked: tests/ (a test includes what it tests), fuzz/ (fuzz targets drive the core
# the way the programs do) and shellext/ (C, shares no code with the program).
#
# Usage: check-layers.sh [SOURCE_ROOT]
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# room: the rooms it may include besides itself
declare -A allowed=(
    [engines]=""
    [resources]=""
    [catalog]=""
    [translations]=""
    [core]="catalog engines"
    [controls]="catalog core engines resources"
    [frame]="controls catalog core engines resources"
    [player]="frame controls catalog core engines resources"
    [item_ui]="player frame controls catalog core engines resources"
    [presets_ui]="frame controls catalog core engines resources"
    [options]="frame controls catalog core engines resources"
    [wizard]="item_ui presets_ui options player frame controls catalog core engines resources translations"
    [cli]="catalog core engines translations"
)

found=""
for room in "${!allowed[@]}"; do
    [ -d "$room" ] || continue
    hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$room" \
        --include='*.c' --include='*.cpp' --include='*.h' || true)
    [ -n "$hits" ] || continue
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        text=${rest#*:}
        # bash's own match: a process per line would take minutes on a loaded machine
        [[ $text =~ \"([a-z_]+)/ ]] || continue
        included=${BASH_REMATCH[1]}
        # only rooms count: the room itself and folders that are no room are left alone
        [ "$included" != "$room" ] && [ -n "${allowed[$included]+set}" ] || continue
        if [[ " ${allowed[$room]} " != *" $included "* ]]; then
            found+="$file:${rest%%:*}: $room may not include $included: ${text}"$'\n'
        fi
    done <<<"$hits"
done

if [ -n "$found" ]; then
    printf '%s' "$found" | sort -t: -k1,1 -k2,2n
    echo "A room uses only the rooms below it; move what two rooms share down (DESIGN.md)." >&2
    exit 1
fi
echo "Every include goes down."
