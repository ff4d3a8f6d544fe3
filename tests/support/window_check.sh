# Sourced by the real-window tests after start_private_xvfb. Helpers to find
# a window on the private display and to prove with a screenshot that it
# shows the plug-in's window at 100 %.

# The id of the first window whose name matches (xwininfo's quoted name), or
# nothing after a 10-second wait.
# Usage: wait_for_window <name pattern>
wait_for_window() {
    local id=""
    for _ in $(seq 100); do
        id=$(xwininfo -root -tree 2>/dev/null | grep -E "\"$1\"" | head -1 | awk '{ print $1 }')
        [ -n "$id" ] && break
        sleep 0.1
    done
    echo "$id"
}

# Width x height of a window.
window_size() {
    xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# "x y w h" of a window on the screen.
window_box() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
                             /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

# Fails unless the 800 x 624 area found at (fx, fy) lies inside the window.
# Usage: expect_inside <window id> <fx> <fy>
expect_inside() {
    local x y w h
    read -r x y w h < <(window_box "$1")
    if [ "$2" -lt "$x" ] || [ "$3" -lt "$y" ] || [ $(($2 + 800)) -gt $((x + w)) ] || [ $(($3 + 624)) -gt $((y + h)) ]; then
        echo "the window found at $2,$3 is not inside $1 ($x,$y ${w}x$h)"; exit 1
    fi
}

# Takes a screenshot of the whole display and checks that the plug-in's
# window, as it paints itself at 100 % (or bypassed), is on it; where it was
# found ("frame at x y gap g") is left in <work>/<name>.txt.
# Usage: check_screenshot <brimlet_window_shot> <work dir> <name> [bypassed]
check_screenshot() {
    local shot="$1" work="$2" name="$3" state="${4:-}"
    # A window that is still settling (embedding, first layout) gets two more looks.
    for attempt in 1 2 3; do
        xwd -root -silent -out "$work/$name.xwd"
        # The reference is painted without the display, as the unit tests paint.
        if DISPLAY=:headless "$shot" "$work/$name.xwd" "$work/$name.png" $state >"$work/$name.txt"; then
            echo "screenshot: $work/$name.xwd"
            cat "$work/$name.txt"
            return 0
        fi
        sleep 1
    done
    cat "$work/$name.txt"
    echo "the screenshot does not show the window ($name)"
    exit 1
}
