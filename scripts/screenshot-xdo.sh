# Sourced by the scripts the screenshot scripts run under Xvfb: find_window TITLE (the id
# of the first visible window wider than 300 pixels whose name matches TITLE, waiting up to
# 10 s) and shoot WINDOW NAME (that window's picture as $output/NAME).
find_window() {
    local title=$1 id
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --name "$title" 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$id")"
            if (( WIDTH > 300 )); then
                echo "$id"
                return
            fi
        done
        sleep 0.1
    done
    echo "no window '$title'" >&2
    return 1
}
shoot() {
    local target=$1 name=$2
    eval "$(xdotool getwindowgeometry --shell "$target")"
    scrot --overwrite --autoselect "$X,$Y,$WIDTH,$HEIGHT" "$output/$name"
}
