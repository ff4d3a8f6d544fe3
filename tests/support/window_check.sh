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

# Takes a screenshot of the whole display and tells whether the plug-in's
# window, as it paints itself at 100 % (or bypassed, or with the logo's eye),
# is on it; where it was found ("frame at x y gap g") is left in
# <work>/<name>.txt.
# Usage: screenshot_shows <brimlet_window_shot> <work dir> <name> [bypassed | logo]
screenshot_shows() {
    local shot="$1" work="$2" name="$3" state="${4:-}"
    xwd -root -silent -out "$work/$name.xwd"
    # The reference is painted without the display, as the unit tests paint.
    DISPLAY=:headless "$shot" "$work/$name.xwd" "$work/$name.png" $state >"$work/$name.txt"
}

# screenshot_shows, with two more looks a second apart for a window that is
# still settling (embedding, first layout); fails the test when none shows it.
# Usage: check_screenshot <brimlet_window_shot> <work dir> <name> [bypassed | logo]
check_screenshot() {
    for attempt in 1 2 3; do
        if screenshot_shows "$@"; then
            echo "screenshot: $2/$3.xwd"
            cat "$2/$3.txt"
            return 0
        fi
        sleep 1
    done
    cat "$2/$3.txt"
    echo "the screenshot does not show the window ($3)"
    exit 1
}

# Waits up to 10 s for a program to write a file that says its window is up;
# fails the test (showing the program's log) when the program quits first or
# the file never comes.
# Usage: wait_for_ready <file> <pid> <log> <what the program is called>
wait_for_ready() {
    local file="$1" pid="$2" log="$3" who="$4"
    for _ in $(seq 200); do
        [ -s "$file" ] && return 0
        kill -0 "$pid" 2>/dev/null || { echo "$who quit"; cat "$log"; exit 1; }
        sleep 0.05
    done
    [ -s "$file" ] && return 0
    echo "no window"; cat "$log"; exit 1
}

# Starts brimlet_hosted_window on the plug-in, showing its window, with the
# app's pid in `app` (and in the caller's pids array), and waits until the
# window has painted; sets ex ey ew eh to the editor's place on the screen.
# Usage: start_hosted_window <brimlet_hosted_window> <plug-in> <folder> <log>
start_hosted_window() {
    local host="$1" plugin="$2" folder="$3" log="$4"
    "$host" "$plugin" "$folder" >"$log" 2>&1 &
    app=$!
    pids+=($app)
    wait_for_ready "$folder/window-ready.txt" "$app" "$log" "the host"
    read -r _ ex ey ew eh < <(tr -d '\r' <"$folder/window-ready.txt")
}

# Asks a window program to quit (the quit file in its folder) and waits up to
# the given seconds; fails the test when it stays or ends with an error.
# Usage: quit_window_program <pid> <folder> <log> <seconds>
quit_window_program() {
    local pid="$1" folder="$2" log="$3" seconds="$4"
    touch "$folder/quit"
    for _ in $(seq $((seconds * 20))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    if kill -0 "$pid" 2>/dev/null; then echo "the window program did not quit"; exit 1; fi
    wait "$pid" || { echo "the window program failed"; cat "$log"; exit 1; }
}
