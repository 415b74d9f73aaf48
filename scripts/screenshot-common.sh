# Sourced by the screenshot scripts: the build's program, the output folder (the script's
# first argument), the tools they drive, and a temporary home so that settings, presets and
# outputs never touch the user's own. Sets here, build, output, program and work.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$here/build}
output=$(realpath -m "${1:-screenshots}")
program=$build/bin/morvane
# the window helpers of the scripts run under Xvfb
export SCREENSHOT_XDO=$here/scripts/screenshot-xdo.sh

if [[ ! -x $program ]]; then
    echo "No $program: build the target morvane first." >&2
    exit 1
fi
for tool in xvfb-run scrot xdotool ffmpeg; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done
mkdir -p "$output"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/run
# Xvfb has no sound: without this the player's one-time "plays without sound" box would
# take the keys the scripts send
export MORVANE_AUDIO_OUTPUT=null
