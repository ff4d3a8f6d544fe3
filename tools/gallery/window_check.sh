#!/usr/bin/env bash
# A real window of widgets under a private Xvfb: a knob, a pill and a pill
# slider bound to a processor's parameters. The widgets are used with real X
# input and the parameters must have followed, one change gesture each; then
# the screen (X window dump) and the program's own picture of the panel show
# the state after the input. Each step waits for the state it needs, reported
# by the program or the X server, never for a span of time. Everything is
# left in the work folder.
# Usage: window_check.sh <brimlet_widget_window> <work dir>
set -euo pipefail
app_bin="$1"; work="$2"
rm -rf "$work"; mkdir -p "$work/home"

source "$(dirname "$0")/../../tests/support/private_xvfb.sh"
source "$(dirname "$0")/../../tests/support/window_check.sh"
start_window_test "$work"

TARVEN_LANG=en TARVEN_THEME=0 start_at_home "$work/home" "$work/app.log" "$app_bin" "$work"
app=$!

# Polls a state up to 30 s (a loaded machine is slow, never wrong): waitUntil <what> <command...>
waitUntil() {
    local what="$1"; shift
    for _ in $(seq 600); do
        "$@" && return 0
        kill -0 "$app" 2>/dev/null || { echo "the window program quit"; cat "$work/app.log"; exit 1; }
        sleep 0.05
    done
    echo "never: $what"; cat "$work/app.log"; exit 1
}

# Ready when the X server shows the window mapped where the program says its
# panel is: the places it reports are then the ones the clicks will hit.
placeOf() { awk -v n="$1" '$1 == n { print $2, $3, $4, $5 }' "$work/window-ready.txt" 2>/dev/null; }
onScreen() {
    local id
    id=$(xwininfo -root -tree 2>/dev/null | awk '/"Brimlet widgets"/ { print $1; exit }')
    [ -n "$id" ] || return 1
    xwininfo -id "$id" | awk -v want="$(placeOf panel)" '
        /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } /Map State: IsViewable/ { mapped = 1 }
        END { place = x " " y " " w " " h; if (mapped && place == want) exit 0; exit 1 }'
}
waitUntil "the window mapped where its panel is" onScreen
cat "$work/window-ready.txt"

centre() { awk -v n="$1" '$1 == n { printf "%d %d", $2 + $4 / 2, $3 + $5 / 2 }' "$work/window-ready.txt"; }
read -r dx dy <<<"$(centre dial)"
read -r px py <<<"$(centre pill)"
read -r vx vy <<<"$(centre value)"
read -r bx by <<<"$(centre blank)"

# Waits until the program has reported the line (at least n times; it polls
# every 50 ms).
seen() { [ "$(grep -cxF "$1" "$work/app.log")" -ge "$2" ]; }
waitFor() { waitUntil "the program saying: $1" seen "$1" "${2:-1}"; }

# One input at a time: each click waits until the window has handled its
# button release before the next input is sent. On a loaded machine an X
# click now and then never reaches the window at all (neither its press nor
# its release is handled); such a click, and only such a one, is sent again.
releases=0
released() { releases=$((releases + 1)); waitFor "mouse up $releases"; }
clickAt() {
    releases=$((releases + 1))
    for _ in 1 2 3; do
        xdotool mousemove "$1" "$2" click 1
        for _ in $(seq 100); do seen "mouse up $releases" 1 && return 0; sleep 0.05; done
        echo "the click at $1 $2 was not handled within 5 s: sent again"
    done
    echo "never: the click at $1 $2 handled"; cat "$work/app.log"; exit 1
}

# Knob: 44 of its 220 pixels upwards, +20 %. Pill: a click turns it off.
# Pill slider: a click on the value opens the field; type -6 and Return;
# then once more, typing 3 and leaving with Escape, which must change nothing.
xdotool mousemove "$dx" "$dy" mousedown 1 mousemove "$dx" $((dy - 20)) mousemove "$dx" $((dy - 44)) mouseup 1
released
waitFor "now rev_mix = 51 %"
clickAt "$px" "$py"
waitFor "now dly_on = Off"
clickAt "$vx" "$vy"
waitFor "field open"
xdotool type --delay 50 -- "-6"
xdotool key Return
waitFor "field closed"
waitFor "now sortie = -6.0 dB"
# A click elsewhere first: two clicks on the value in a row would count as a
# double-click, which resets it to its default.
clickAt "$bx" "$by"
clickAt "$vx" "$vy"
waitFor "field open" 2
xdotool type --delay 50 -- "3"
xdotool key Escape
waitFor "field closed" 2

# The pictures of the state after the input: the program repaints and writes
# its own, then the screen is dumped.
touch "$work/picture"
waitFor "picture taken"
xwd -root -silent -out "$work/screen.xwd"
echo "screenshot: $work/screen.xwd, the panel's own picture: $work/window.png"

quit_window_program "$app" "$work" "$work/app.log" 30
cat "$work/app.log"

expect() { grep -qxF "$1" "$work/app.log" || { echo "expected: $1"; exit 1; }; }
expect "rev_mix = 51 % (1 gestures)"
expect "dly_on = Off (1 gestures)"
expect "sortie = -6.0 dB (1 gestures)"
echo "window ok"
