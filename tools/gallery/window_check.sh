#!/usr/bin/env bash
# A real window of widgets under a private Xvfb: a knob, a pill and a pill
# slider bound to a processor's parameters. The gallery program writes its own
# picture of the panel; a screenshot of the screen (X window dump) is taken
# here; then the widgets are used with real X input and the parameters must
# have followed, one change gesture each. Everything is left in the work folder.
# Usage: window_check.sh <brimlet_widget_window> <work dir>
set -euo pipefail
app_bin="$1"; work="$2"
rm -rf "$work"; mkdir -p "$work/home"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

source "$(dirname "$0")/../../tests/support/private_xvfb.sh"
start_private_xvfb "$work/xvfb.log"

HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" TARVEN_LANG=en TARVEN_THEME=0 \
    "$app_bin" "$work" >"$work/app.log" 2>&1 &
app=$!
pids+=($app)

for _ in $(seq 200); do
    [ -s "$work/window-ready.txt" ] && break
    kill -0 "$app" 2>/dev/null || { echo "the window program quit"; cat "$work/app.log"; exit 1; }
    sleep 0.05
done
[ -s "$work/window-ready.txt" ] || { echo "no window"; cat "$work/app.log"; exit 1; }
xwininfo -root -tree | grep -q '"Brimlet widgets"' || { echo "no Brimlet widgets window on the display"; exit 1; }

xwd -root -silent -out "$work/screen.xwd"
echo "screenshot: $work/screen.xwd, the panel's own picture: $work/window.png"
cat "$work/window-ready.txt"

centre() { awk -v n="$1" '$1 == n { printf "%d %d", $2 + $4 / 2, $3 + $5 / 2 }' "$work/window-ready.txt"; }
read -r dx dy <<<"$(centre dial)"
read -r px py <<<"$(centre pill)"
read -r vx vy <<<"$(centre value)"

# Waits until the program has reported the line (at least n times; it polls
# every 50 ms).
waitFor() {
    local n="${2:-1}"
    for _ in $(seq 200); do [ "$(grep -cxF "$1" "$work/app.log")" -ge "$n" ] && return 0; sleep 0.05; done
    echo "never saw: $1"; cat "$work/app.log"; exit 1
}

# Knob: 44 of its 220 pixels upwards, +20 %. Pill: a click turns it off.
# Pill slider: a click on the value opens the field; type -6 and Return;
# then once more, typing 3 and leaving with Escape, which must change nothing.
xdotool mousemove "$dx" "$dy" mousedown 1 mousemove "$dx" $((dy - 20)) mousemove "$dx" $((dy - 44)) mouseup 1
waitFor "now rev_mix = 51 %"
xdotool mousemove "$px" "$py" click 1
waitFor "now dly_on = Off"
xdotool mousemove "$vx" "$vy" click 1
waitFor "field open"
xdotool type --delay 50 -- "-6"
xdotool key Return
waitFor "field closed"
waitFor "now sortie = -6.0 dB"
sleep 0.6 # past the double-click time: a second click there would be a reset to the default
xdotool mousemove "$vx" "$vy" click 1
waitFor "field open" 2
xdotool type --delay 50 -- "3"
xdotool key Escape
waitFor "field closed" 2
sleep 0.2 # the closed field's deletion and focus loss come after

touch "$work/quit"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$app" 2>/dev/null; then echo "the window program did not quit"; exit 1; fi
wait "$app" || { echo "the window program failed"; cat "$work/app.log"; exit 1; }
cat "$work/app.log"

expect() { grep -qxF "$1" "$work/app.log" || { echo "expected: $1"; exit 1; }; }
expect "rev_mix = 51 % (1 gestures)"
expect "dly_on = Off (1 gestures)"
expect "sortie = -6.0 dB (1 gestures)"
echo "window ok"
